#include "app/ProgramPicture.h"

#include <QFile>
#include <QImageReader>

namespace zorvek {

namespace {

constexpr int kLargestSide = 4096;

// Reads the next number of a PPM head from at on, skipping white space and comments (from
// '#' to the end of the line); -1 where there is none, or one beyond kLargestSide.
int HeadNumber(const QByteArray& bytes, qsizetype& at)
{
    for (;;) {
        while (at < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes[at]))
            ++at;
        if (at >= bytes.size() || bytes[at] != '#')
            break;
        while (at < bytes.size() && bytes[at] != '\n')
            ++at;
    }
    int value = -1;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
        value = (value < 0 ? 0 : value * 10) + (bytes[at] - '0');
        if (value > kLargestSide)
            return -1;
        ++at;
    }
    return value;
}

} // namespace

QImage PpmPicture(const QByteArray& bytes)
{
    if (!bytes.startsWith("P6"))
        return QImage();
    qsizetype at = 2;
    const int width = HeadNumber(bytes, at);
    const int height = HeadNumber(bytes, at);
    const int largest = HeadNumber(bytes, at);
    // One white space character ends the head; the pixels follow, three bytes each.
    if (width <= 0 || height <= 0 || largest != 255 || at >= bytes.size() ||
        !QByteArrayView(" \t\r\n").contains(bytes[at]))
        return QImage();
    ++at;
    const qsizetype rowBytes = qsizetype(width) * 3;
    if (bytes.size() - at < rowBytes * height)
        return QImage();
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    const auto* from = reinterpret_cast<const uchar*>(bytes.constData() + at);
    for (int y = 0; y < height; ++y) {
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[0], from[1], from[2]);
    }
    return picture;
}

QImage ProgramPicture(const QString& resourcePath)
{
    if (resourcePath.endsWith(QLatin1String(".ppm"))) {
        QFile file(resourcePath);
        return file.open(QIODevice::ReadOnly) ? PpmPicture(file.readAll()) : QImage();
    }
    QImageReader reader(resourcePath, "png");
    // Only the named format: no plugin is asked, and Qt's own reader is the one for PNG.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace zorvek
