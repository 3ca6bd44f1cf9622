/*
 * Builds the pictures, texture files and archives that the picture tests feed to the reader, the
 * decoder and the levelshots program, and checks what comes out. Regions and Solid make square
 * QImages with known colours. Iwi and Dds turn such a picture into a file: the picture becomes the
 * largest level, and SmallerLevels adds solid levels below it through LevelBytesOf. Near and
 * ShowsSides compare decoded or written pictures within a tolerance. RunLevelshotsProgram finds
 * the program through LevelshotsProgramPath and returns its exit code and its text output.
 */
#include "pictures/PictureFiles.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace zorvek::fixtures {

// These are declared extern because a namespace-scope const would otherwise have internal linkage,
// and the header declares them for other files.
extern const QColor kTopBand(255, 0, 255);  // the top tenth: cut away by the 4:3 view
extern const QColor kBottomBand(0, 0, 255); // the bottom tenth: cut away too
extern const QColor kLeft(255, 0, 0);
extern const QColor kRight(0, 255, 0);
extern const QColor kSmallerLevels(255, 255, 0); // every level but the largest
extern const QColor kCod4Left(200, 0, 0);
extern const QColor kCod2Left(0, 0, 200);
extern const QColor kUoLeft(0, 160, 0);
extern const QColor kRightSide(230, 230, 230);

QImage Regions(int size)
{
    return Regions(size, kLeft, kRight);
}

QImage Regions(int size, const QColor& left, const QColor& right)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Columns below size / 2 take `left`. For 256, columns 0 to 127 are left and 128 to
            // 255 are right. An odd size puts the middle column on the right.
            QColor colour = x < size / 2 ? left : right;
            // Each band is size / 10 rows and overrides the halves. For 256 that is rows 0 to 24
            // and rows 231 to 255. A size below 10 gives no bands.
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

// The smaller levels of a texture of that side, from its half down to 4 x 4.
static std::vector<std::string> SmallerLevels(int side, Pixels pixels)
{
    std::vector<std::string> levels;
    // Halves until the side is below 4, so 256 yields 128, 64, 32, 16, 8 and 4. A side below 8
    // yields no smaller levels.
    for (int size = side / 2; size >= 4; size /= 2)
        levels.push_back(LevelBytesOf(Solid(size, kSmallerLevels), pixels));
    return levels;
}

std::string Iwi(const QImage& largest, Pixels pixels, int version)
{
    // The levels are passed largest first, and IwiFile decides the order they take in the file.
    std::vector<std::string> levels{LevelBytesOf(largest, pixels)};
    // Only the width sets the smaller levels, so they come out square even for a picture that is
    // not square.
    for (std::string& level : SmallerLevels(largest.width(), pixels))
        levels.push_back(std::move(level));
    return IwiFile(pixels, largest.width(), largest.height(), levels, version);
}

std::string Dds(const QImage& largest, Pixels pixels)
{
    std::vector<std::string> levels{LevelBytesOf(largest, pixels)};
    for (std::string& level : SmallerLevels(largest.width(), pixels))
        levels.push_back(std::move(level));
    return DdsFile(pixels, largest.width(), largest.height(), levels);
}

bool Near(const QColor& a, const QColor& b)
{
    // Red, green and blue may each differ by up to 8, and alpha is not compared. For example,
    // (255, 0, 0) is near (247, 8, 0) but not near (246, 0, 0).
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

bool MakeArchive(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<ZipEntry> zipEntries;
    // Copies the pairs into ZipEntry values in the same order and returns WriteZipArchive's result
    // as it is.
    for (const auto& [name, bytes] : entries)
        zipEntries.push_back({name, bytes});
    return WriteZipArchive(path, zipEntries);
}

bool ShowsSides(const QString& path, const QColor& left, const QColor& right)
{
    QImage picture;
    // A failed load, any other size, or either sample outside Near gives false. The samples at x
    // 20 and x 130 on row 40 lie well inside each half of the 150-wide picture.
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
        // An empty value removes the variable instead of setting it empty, so a test can hide one
        // that the parent has.
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    process.start(LevelshotsProgramPath(), args);
    ProgramRun run;
    // Allows 10 s to start and 60 s to finish. If either fails, exitCode stays -1, out stays
    // empty, and err holds QProcess's reason.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        run.err = QStringLiteral("did not run to its end: ") + process.errorString();
        return run;
    }
    // Windows line ends become \n, so tests can match the output in the same way on every
    // platform.
    run.out = QString::fromUtf8(process.readAllStandardOutput())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err = QString::fromUtf8(process.readAllStandardError())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A process that did not exit normally reports -1 instead of QProcess's exit code, and the
    // error text is added to err.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (run.exitCode == -1)
        run.err += QStringLiteral("\nended abnormally: ") + process.errorString();
    return run;
}

} // namespace zorvek::fixtures
