#include "app/ProgramPicture.h"

#include <QImageReader>

namespace zorvek {

QImage ProgramPicture(const QString& resourcePath)
{
    QImageReader reader(resourcePath, "png");
    // Only the named format: no plugin is asked, and Qt's own reader is the one for PNG.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace zorvek
