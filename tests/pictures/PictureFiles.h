#pragma once

// Pictures, textures and archives that the picture tests make: textures encoded with libsquish
// from pictures whose regions have known colours, ZIP archives written with libzip.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include "sample-game/TextureFiles.h"

namespace zorvek::fixtures {

extern const QColor kTopBand;    // the top tenth: cut away by the 4:3 view
extern const QColor kBottomBand; // the bottom tenth: cut away too
extern const QColor kLeft;
extern const QColor kRight;
extern const QColor kSmallerLevels; // every level but the largest
// The left halves of the games' pictures in the tests of a player's games, and their right.
extern const QColor kCod4Left;
extern const QColor kCod2Left;
extern const QColor kUoLeft;
extern const QColor kRightSide;

// A square texture: bands at top and bottom, the rest left kLeft and right kRight.
QImage Regions(int size);
QImage Solid(int size, const QColor& colour);
// The same with `left` and `right` in place of kLeft and kRight.
QImage Regions(int size, const QColor& left, const QColor& right);

// The pixel forms, the level bytes and the files are the sample game's writers'.
using zorvek::LevelBytesOf;
using zorvek::Pixels;
using zorvek::PutLittle;

// An IWI file: the header, then the levels from the smallest (of kSmallerLevels) to the
// largest, which ends the file.
std::string Iwi(const QImage& largest, Pixels pixels, int version = 6);

// A DDS file: the header, then the largest level and the smaller ones (kSmallerLevels).
std::string Dds(const QImage& largest, Pixels pixels);

// Whether two colours are the same but for what DXT and JPEG change.
bool Near(const QColor& a, const QColor& b);

// Whether the file is a JPEG of 150 x 80 whose left part (at its middle row) is `left` and
// whose right part is `right`.
bool ShowsSides(const QString& path, const QColor& left, const QColor& right);

// zorvek-levelshots run to its end in a child process with these variables set over the
// process's own ("WINEPREFIX" with an empty value: unset); its output as text.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};
// Where the zorvek-levelshots of the build is.
QString LevelshotsProgramPath();
ProgramRun RunLevelshotsProgram(const QStringList& args,
                                const std::vector<std::pair<QString, QString>>& variables);

// Writes a ZIP archive of these entries (name, bytes), its folders made; true when written.
bool MakeArchive(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace zorvek::fixtures
