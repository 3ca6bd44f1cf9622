#pragma once

#include <QString>
#include <QStringList>
#include <QWindow>

namespace zorvek::test {

// What the X server holds of a window's properties, as `xprop -notype` prints them, each read
// whole (xprop reads only a long property's first part otherwise); a text starting with
// "<xprop failed" where xprop did not run to its end.
QString XProp(WId window, const QStringList& properties);

} // namespace zorvek::test
