#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zorvek {

// One of the program's own pictures among its resources: a PNG file, read by Qt's own PNG
// reader, or a binary PPM file (".ppm"), whose pixels are taken as they stand. A picture
// read without its format named first has every installed image plugin loaded (each a
// library of its own, some with more libraries behind them) and asked whether it reads the
// format, before Qt's PNG reader takes it; a PPM file needs no reader at all, which the
// window's first picture, wanted before its first frame, is for. A null picture where it
// cannot be read.
QImage ProgramPicture(const QString& resourcePath);

// The picture of a binary PPM file ("P6", 8 bits a channel, comments allowed in the head),
// RGB32; null for anything else, a picture larger than 4096 pixels a side, or fewer bytes
// than its pixels need.
QImage PpmPicture(const QByteArray& bytes);

} // namespace zorvek
