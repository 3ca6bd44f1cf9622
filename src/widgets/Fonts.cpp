#include "widgets/Fonts.h"

namespace zorvek {
namespace {

const QString& VerdanaFamily()
{
    static const QString family = QStringLiteral("Verdana");
    return family;
}

const QString& TahomaFamily()
{
    static const QString family = QStringLiteral("Tahoma");
    return family;
}

std::map<QString, QString>& StandIns()
{
    static std::map<QString, QString> standIns;
    return standIns;
}

QFont font(const QString& family, double points, bool bold)
{
    const auto standIn = StandIns().find(family);
    QFont result(standIn != StandIns().end() ? standIn->second : family);
    result.setPointSizeF(points);
    result.setBold(bold);
    return result;
}

} // namespace

QFont Verdana(double points, bool bold)
{
    return font(VerdanaFamily(), points, bold);
}

QFont Tahoma(double points)
{
    return font(TahomaFamily(), points, false);
}

std::vector<QString> FontFamilies()
{
    return {VerdanaFamily(), TahomaFamily()};
}

void UseStandIns(const std::map<QString, QString>& standIns)
{
    // The map is replaced, not merged: a family left out of the new map goes back to being asked
    // for by its own name.
    StandIns() = standIns;
}

} // namespace zorvek
