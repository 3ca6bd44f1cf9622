#include "pictures/PictureFiles.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <squish.h>
#include <zip.h>

namespace zorvek::fixtures {

extern const QColor kTopBand(255, 0, 255);  // the top tenth: cut away by the 4:3 view
extern const QColor kBottomBand(0, 0, 255); // the bottom tenth: cut away too
extern const QColor kLeft(255, 0, 0);
extern const QColor kRight(0, 255, 0);
extern const QColor kSmallerLevels(255, 255, 0);
extern const QColor kCod4Left(200, 0, 0);
extern const QColor kCod2Left(0, 0, 200);
extern const QColor kUoLeft(0, 160, 0);
extern const QColor kRightSide(230, 230, 230); // every level but the largest

QImage Regions(int size)
{
    return Regions(size, kLeft, kRight);
}

QImage Regions(int size, const QColor& left, const QColor& right)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QColor colour = x < size / 2 ? left : right;
            if (y < size / 10)
                colour = kTopBand;
            else if (y >= size - size / 10)
                colour = kBottomBand;
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

QImage Solid(int size, const QColor& colour)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

std::string LevelBytesOf(const QImage& rgba, Pixels pixels)
{
    const int w = rgba.width();
    const int h = rgba.height();
    if (pixels == Pixels::Bgra || pixels == Pixels::Bgr) {
        std::string bytes;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QColor c = rgba.pixelColor(x, y);
                bytes += static_cast<char>(c.blue());
                bytes += static_cast<char>(c.green());
                bytes += static_cast<char>(c.red());
                if (pixels == Pixels::Bgra)
                    bytes += static_cast<char>(c.alpha());
            }
        }
        return bytes;
    }
    const int flags = pixels == Pixels::Dxt1   ? squish::kDxt1
                      : pixels == Pixels::Dxt3 ? squish::kDxt3
                                               : squish::kDxt5;
    std::string blocks(static_cast<std::size_t>(squish::GetStorageRequirements(w, h, flags)), '\0');
    squish::CompressImage(rgba.constBits(), w, h, blocks.data(), flags);
    return blocks;
}

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

static int IwiFormat(Pixels pixels)
{
    switch (pixels) {
    case Pixels::Bgra:
        return 1;
    case Pixels::Bgr:
        return 2;
    case Pixels::Dxt1:
        return 11;
    case Pixels::Dxt3:
        return 12;
    case Pixels::Dxt5:
        return 13;
    }
    return 0;
}

// An IWI file: the header, then the levels from the smallest (of another colour) to the
// largest, which ends the file.
std::string Iwi(const QImage& largest, Pixels pixels, int version)
{
    std::string file(28, '\0');
    file.replace(0, 3, "IWi");
    file[3] = static_cast<char>(version);
    file[4] = static_cast<char>(IwiFormat(pixels));
    PutLittle(file, 6, static_cast<std::uint32_t>(largest.width()), 2);
    PutLittle(file, 8, static_cast<std::uint32_t>(largest.height()), 2);
    PutLittle(file, 10, 1, 2);
    for (int size = 4; size < largest.width(); size *= 2)
        file += LevelBytesOf(Solid(size, kSmallerLevels), pixels);
    file += LevelBytesOf(largest, pixels);
    for (int i = 0; i < 4; ++i)
        PutLittle(file, 12 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(file.size()), 4);
    return file;
}

// A DDS file: the header, then the largest level and the smaller ones after it.
std::string Dds(const QImage& largest, Pixels pixels)
{
    std::string file(128, '\0');
    file.replace(0, 4, "DDS ");
    PutLittle(file, 4, 124, 4);
    PutLittle(file, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000, 4);
    PutLittle(file, 12, static_cast<std::uint32_t>(largest.height()), 4);
    PutLittle(file, 16, static_cast<std::uint32_t>(largest.width()), 4);
    PutLittle(file, 76, 32, 4);
    if (pixels == Pixels::Bgra || pixels == Pixels::Bgr) {
        PutLittle(file, 80, pixels == Pixels::Bgra ? 0x40 | 0x1 : 0x40, 4);
        PutLittle(file, 88, pixels == Pixels::Bgra ? 32 : 24, 4);
        PutLittle(file, 92, 0x00FF0000, 4);
        PutLittle(file, 96, 0x0000FF00, 4);
        PutLittle(file, 100, 0x000000FF, 4);
        PutLittle(file, 104, pixels == Pixels::Bgra ? 0xFF000000 : 0, 4);
    } else {
        PutLittle(file, 80, 0x4, 4);
        file.replace(84, 4, pixels == Pixels::Dxt1 ? "DXT1" : pixels == Pixels::Dxt3 ? "DXT3" : "DXT5");
    }
    file += LevelBytesOf(largest, pixels);
    for (int size = largest.width() / 2; size >= 4; size /= 2)
        file += LevelBytesOf(Solid(size, kSmallerLevels), pixels);
    return file;
}

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

bool MakeArchive(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    QDir().mkpath(QFileInfo(path).path());
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto& [name, bytes] : entries) {
        // The source copies nothing: the bytes live until zip_close below.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

bool ShowsSides(const QString& path, const QColor& left, const QColor& right)
{
    QImage picture;
    return picture.load(path, "JPG") && picture.size() == QSize(150, 80) &&
           Near(picture.pixelColor(20, 40), left) && Near(picture.pixelColor(130, 40), right);
}

QString LevelshotsProgramPath()
{
#ifdef ZORVEK_LEVELSHOTS_PROGRAM_PATH
    return QStringLiteral(ZORVEK_LEVELSHOTS_PROGRAM_PATH);
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../" ZORVEK_LEVELSHOTS_PROGRAM);
#endif
}

ProgramRun RunLevelshotsProgram(const QStringList& args,
                                const std::vector<std::pair<QString, QString>>& variables)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    process.start(LevelshotsProgramPath(), args);
    ProgramRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        run.err = QStringLiteral("did not run to its end: ") + process.errorString();
        return run;
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err = QString::fromUtf8(process.readAllStandardError())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (run.exitCode == -1)
        run.err += QStringLiteral("\nended abnormally: ") + process.errorString();
    return run;
}

} // namespace zorvek::fixtures
