/*
 * Encodes picture levels into texture bytes, wraps them as IWI or DDS files, and packs named byte
 * entries into ZIP archives. LevelBytesOf produces each level's bytes, either raw BGR(A) rows or
 * DXT blocks from libsquish. IwiFile and DdsFile fill a fixed header in place with PutLittle and
 * append the levels, and WriteZipArchive writes the results through libzip.
 */
#include "sample-game/TextureFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <squish.h>
#include <zip.h>

namespace zorvek {

namespace {

bool IsDxt(Pixels pixels)
{
    return pixels == Pixels::Dxt1 || pixels == Pixels::Dxt3 || pixels == Pixels::Dxt5;
}

int SquishFlags(Pixels pixels)
{
    // Any form that is neither Dxt1 nor Dxt3 maps to DXT5.
    return pixels == Pixels::Dxt1 ? squish::kDxt1 : pixels == Pixels::Dxt3 ? squish::kDxt3 : squish::kDxt5;
}

int IwiFormat(Pixels pixels)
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
    // Reached only for a value outside the enum's five members.
    return 0;
}

} // namespace

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    // Writes in place, so the bytes from at to at + size must already exist; a size of 2 keeps
    // only the low 16 bits of value.
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string LevelBytesOf(const QImage& rgba, Pixels pixels, bool fast)
{
    const int w = rgba.width();
    const int h = rgba.height();
    if (!IsDxt(pixels)) {
        std::string bytes;
        // Uncompressed levels are rows of tightly packed pixels in B, G, R order, plus alpha for
        // Bgra: a 4 x 4 Bgr level is 48 bytes.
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
    const int flags = SquishFlags(pixels) | (fast ? squish::kColourRangeFit : 0);
    // libsquish reads constBits as packed RGBA bytes, so the image must be in that byte order; a
    // 256 x 256 DXT1 level takes 64 x 64 blocks of 8 bytes, 32768 in all.
    std::string blocks(static_cast<std::size_t>(squish::GetStorageRequirements(w, h, flags)), '\0');
    squish::CompressImage(rgba.constBits(), w, h, blocks.data(), flags);
    return blocks;
}

std::string IwiFile(Pixels pixels, int width, int height, const std::vector<std::string>& levels, int version)
{
    std::string file(28, '\0');
    file.replace(0, 3, "IWi");
    file[3] = static_cast<char>(version);
    file[4] = static_cast<char>(IwiFormat(pixels));
    PutLittle(file, 6, static_cast<std::uint32_t>(width), 2);
    PutLittle(file, 8, static_cast<std::uint32_t>(height), 2);
    PutLittle(file, 10, 1, 2);
    // Levels go in reverse after the 28-byte header, smallest first.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        file += *level;
    // These four header fields are filled only after every level is appended, each with the whole
    // file's size.
    for (int i = 0; i < 4; ++i)
        PutLittle(file, 12 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(file.size()), 4);
    return file;
}

std::string DdsFile(Pixels pixels, int width, int height, const std::vector<std::string>& levels)
{
    std::string file(128, '\0');
    file.replace(0, 4, "DDS ");
    PutLittle(file, 4, 124, 4);
    PutLittle(file, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000, 4);
    PutLittle(file, 12, static_cast<std::uint32_t>(height), 4);
    PutLittle(file, 16, static_cast<std::uint32_t>(width), 4);
    // The level count is written as given, so it must match the levels appended below.
    PutLittle(file, 28, static_cast<std::uint32_t>(levels.size()), 4);
    PutLittle(file, 76, 32, 4);
    if (IsDxt(pixels)) {
        PutLittle(file, 80, 0x4, 4);
        file.replace(84, 4, pixels == Pixels::Dxt1 ? "DXT1" : pixels == Pixels::Dxt3 ? "DXT3" : "DXT5");
    } else {
        PutLittle(file, 80, pixels == Pixels::Bgra ? 0x40 | 0x1 : 0x40, 4);
        PutLittle(file, 88, pixels == Pixels::Bgra ? 32 : 24, 4);
        PutLittle(file, 92, 0x00FF0000, 4);
        PutLittle(file, 96, 0x0000FF00, 4);
        PutLittle(file, 100, 0x000000FF, 4);
        PutLittle(file, 104, pixels == Pixels::Bgra ? 0xFF000000 : 0, 4);
    }
    PutLittle(file, 108, 0x1000 | 0x8 | 0x400000, 4); // a texture, complex, with mipmaps
    // Unlike in IwiFile, levels follow the 128-byte header largest first.
    for (const std::string& level : levels)
        file += level;
    return file;
}

bool WriteZipArchive(const QString& path, const std::vector<ZipEntry>& entries, QString* problem)
{
    // Fills the reason only when problem is non-null, and always returns false.
    const auto fail = [&](const QString& why) {
        if (problem)
            *problem = path + QStringLiteral(": ") + why;
        return false;
    };
    QDir().mkpath(QFileInfo(path).path());
    int code = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(QStringLiteral("cannot be made"));
    for (const ZipEntry& entry : entries) {
        // The source copies nothing: the bytes live until zip_close below.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // On a failed add, the whole archive is discarded, so nothing is written.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return fail(QStringLiteral("entry %1 cannot be added").arg(QString::fromStdString(entry.name)));
        }
        // Compression is set per entry after the add, by the index the add returned.
        if (entry.store)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        // When zip_close fails the handle stays open, so libzip's message is read before
        // zip_discard frees it.
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(why);
    }
    return true;
}

} // namespace zorvek
