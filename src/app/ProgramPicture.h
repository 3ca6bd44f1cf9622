#pragma once

#include <QImage>
#include <QString>

namespace zorvek {

// One of the program's own pictures, a PNG file among its resources, read by Qt's own PNG
// reader. A picture read without its format named first has every installed image plugin
// loaded (each a library of its own, some with more libraries behind them) and asked whether
// it reads the format, before Qt's PNG reader takes it. A null picture where it cannot be read.
QImage ProgramPicture(const QString& resourcePath);

} // namespace zorvek
