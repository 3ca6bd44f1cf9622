/*
 * Runs xprop on one window and returns what it prints, or a failure text with its error output.
 */
#include "support/XProp.h"

#include <QProcess>

namespace zorvek::test {

QString XProp(WId window, const QStringList& properties)
{
    QProcess xprop;
    // The -len value, 1 << 22 = 4194304, lifts xprop's read limit for each property.
    xprop.start(QStringLiteral("xprop"),
                QStringList{QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"),
                            QStringLiteral("-len"), QString::number(1 << 22)} +
                    properties);
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return QStringLiteral("<xprop failed: %1>").arg(QString::fromLocal8Bit(xprop.readAllStandardError()));
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

} // namespace zorvek::test
