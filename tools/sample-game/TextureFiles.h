#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

namespace zorvek {

// Texture files and ZIP archives as the games keep their pictures, written by the sample game
// and by the tests: textures encoded with libsquish, archives written with libzip.

// The pixel forms written.
enum class Pixels { Dxt1, Dxt3, Dxt5, Bgra, Bgr };

// Writes `value` little-endian into `size` bytes of `bytes` from `at`.
void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size);

// One level's bytes of an RGBA picture in a pixel form; `fast`: DXT by libsquish's quicker
// range fit (for pictures of 1024 x 1024), else its best.
std::string LevelBytesOf(const QImage& rgba, Pixels pixels, bool fast = false);

// An IWI file (version 5 or 6) of `levels`, its level bytes given largest first; the file
// holds them smallest first, the largest ending it.
std::string IwiFile(Pixels pixels, int width, int height, const std::vector<std::string>& levels,
                    int version = 6);

// A DDS file of `levels`, largest first.
std::string DdsFile(Pixels pixels, int width, int height, const std::vector<std::string>& levels);

// One entry of an archive: stored rather than deflated when `store`.
struct ZipEntry
{
    std::string name;
    std::string bytes;
    bool store = false;
};

// Writes a ZIP archive of the entries, its folders made; false with the reason.
bool WriteZipArchive(const QString& path, const std::vector<ZipEntry>& entries, QString* problem = nullptr);

} // namespace zorvek
