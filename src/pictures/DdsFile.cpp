/*
 * Reads the top level of a DDS texture as a view into the file's bytes. It checks the magic and
 * the 124 header size, then picks the pixel format from the FourCC or the RGB masks. CheckedSize
 * gives the level's byte count, and the level is that many bytes after the header. Any other file
 * is passed over with a Czech reason.
 */
#include "pictures/DdsFile.h"

#include <cstdint>

namespace zorvek {

namespace {

constexpr std::size_t kHeaderSize = 128; // "DDS " and the 124-byte header
constexpr std::uint32_t kPixelFourCC = 0x4;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kPixelAlpha = 0x1;
constexpr std::uint32_t kCaps2Cube = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;

} // namespace

TextureRead ReadDds(std::string_view file)
{
    if (file.size() < kHeaderSize || file.substr(0, 4) != "DDS " || ReadLittle(file, 4, 4) != 124)
        return PassedOver("není obrázek DDS");
    // Sizes are capped at 1u << 30 so that the cast to int stays positive: a stored 0xFFFFFFFF
    // becomes 1073741824, and CheckedSize judges it from there.
    const int height = static_cast<int>(std::min<std::uint32_t>(ReadLittle(file, 12, 4), 1u << 30));
    const int width = static_cast<int>(std::min<std::uint32_t>(ReadLittle(file, 16, 4), 1u << 30));
    const std::uint32_t pixelFlags = ReadLittle(file, 80, 4);
    const std::string_view fourCC = file.substr(84, 4);
    const std::uint32_t bitCount = ReadLittle(file, 88, 4);
    const std::uint32_t redMask = ReadLittle(file, 92, 4);
    const std::uint32_t blueMask = ReadLittle(file, 100, 4);
    const std::uint32_t caps2 = ReadLittle(file, 112, 4);

    TextureLevel level;
    // The FourCC flag is tested first, so a header that also sets the RGB flag is read as
    // compressed.
    if (pixelFlags & kPixelFourCC) {
        if (fourCC == "DXT1")
            level.format = TextureLevel::Format::Dxt1;
        else if (fourCC == "DXT3")
            level.format = TextureLevel::Format::Dxt3;
        else if (fourCC == "DXT5")
            level.format = TextureLevel::Format::Dxt5;
        else
            return PassedOver("formát DDS „" + std::string(fourCC) + "“ neumím (čtu DXT1, DXT3, DXT5 a RGB)");
    } else if ((pixelFlags & kPixelRgb) && bitCount == 32 && redMask == 0x00FF0000 &&
               blueMask == 0x000000FF) {
        // A red mask of 0x00FF0000 with a blue mask of 0x000000FF lies in little-endian memory as
        // blue, green, red, then the fourth byte.
        level.format = TextureLevel::Format::Bgra8;
    } else if ((pixelFlags & kPixelRgb) && bitCount == 32 && redMask == 0x000000FF &&
               blueMask == 0x00FF0000) {
        level.format = TextureLevel::Format::Rgba8;
    } else if ((pixelFlags & kPixelRgb) && !(pixelFlags & kPixelAlpha) && bitCount == 24 &&
               redMask == 0x00FF0000 && blueMask == 0x000000FF) {
        level.format = TextureLevel::Format::Bgr8;
    } else {
        return PassedOver("nekomprimovaný formát DDS (" + std::to_string(bitCount) + " bitů) neumím");
    }
    std::uint64_t bytes = 0;
    TextureRead sized =
        CheckedSize(level, width, height, (caps2 & kCaps2Cube) != 0, (caps2 & kCaps2Volume) != 0, &bytes);
    if (!sized.level)
        return sized;
    // The largest level comes first, right after the header.
    if (bytes > file.size() - kHeaderSize)
        return PassedOver("největší úroveň (" + std::to_string(bytes) + " B) se do souboru nevejde");
    // The check above keeps this view inside the file. file.size() - kHeaderSize cannot wrap,
    // because the first check needs at least 128 bytes.
    sized.level->bytes = file.substr(kHeaderSize, static_cast<std::size_t>(bytes));
    return sized;
}

} // namespace zorvek
