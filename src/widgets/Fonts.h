#pragma once

#include <map>
#include <vector>

#include <QFont>
#include <QString>

namespace zorvek {

// The fonts of the fixed windows, in points with fractions (8.25): a .ui file takes
// whole points only. Where Verdana is missing the system's fallback draws it.
QFont Verdana(double points, bool bold = false);
QFont Tahoma(double points);

// The families of those fonts.
std::vector<QString> FontFamilies();

// From now on a font of a family that is not installed asks for the family the system draws
// it with (standIns, as FontConfigAhead finds them) in its place: the same font, without Qt
// searching for the stand-in at the font's first text.
void UseStandIns(const std::map<QString, QString>& standIns);

} // namespace zorvek
