/*
 * Reads the largest level of an IWI texture as a view into the file's bytes. It checks the "IWi"
 * magic and version 5 or 6, then maps the format byte to a TextureLevel format. CheckedSize gives
 * the level's byte count, and that many bytes are taken from the end of the file.
 */
#include "pictures/IwiFile.h"

#include <cstdint>

namespace zorvek {

namespace {

constexpr std::size_t kHeaderSize = 28;
constexpr std::uint8_t kFlagCube = 4;
constexpr std::uint8_t kFlagVolume = 8;

} // namespace

TextureRead ReadIwi(std::string_view file)
{
    if (file.size() < kHeaderSize || file.substr(0, 3) != "IWi")
        return PassedOver("není obrázek IWI");
    // Header bytes are read as unsigned char so that a value above 127 is not sign-extended before
    // the comparison.
    const unsigned version = static_cast<unsigned char>(file[3]);
    if (version != 5 && version != 6)
        return PassedOver("IWI verze " + std::to_string(version) + " (čtu verze 5 a 6)");
    const unsigned format = static_cast<unsigned char>(file[4]);
    const unsigned flags = static_cast<unsigned char>(file[5]);
    const int width = static_cast<int>(ReadLittle(file, 6, 2));
    const int height = static_cast<int>(ReadLittle(file, 8, 2));
    const std::uint32_t fileSize = ReadLittle(file, 12, 4);

    TextureLevel level;
    switch (format) {
    case 1:
        level.format = TextureLevel::Format::Bgra8;
        break;
    case 2:
        level.format = TextureLevel::Format::Bgr8;
        break;
    case 3:
        level.format = TextureLevel::Format::Luminance8Alpha8;
        break;
    case 4:
        level.format = TextureLevel::Format::Luminance8;
        break;
    case 5:
        level.format = TextureLevel::Format::Alpha8;
        break;
    case 11:
        level.format = TextureLevel::Format::Dxt1;
        break;
    case 12:
        level.format = TextureLevel::Format::Dxt3;
        break;
    case 13:
        level.format = TextureLevel::Format::Dxt5;
        break;
    default:
        // Formats 6 to 10 get a reason of their own; any other unknown number gets a generic one.
        if (format >= 6 && format <= 10)
            return PassedOver("vlnkový formát IWI " + std::to_string(format) + " neumím");
        return PassedOver("neznámý formát IWI " + std::to_string(format));
    }
    std::uint64_t bytes = 0;
    TextureRead sized =
        CheckedSize(level, width, height, (flags & kFlagCube) != 0, (flags & kFlagVolume) != 0, &bytes);
    if (!sized.level)
        return sized;
    // The stored length must equal the real one, so a truncated or padded file cannot shift the
    // level taken from the end.
    if (fileSize != file.size())
        return PassedOver("hlavička udává délku " + std::to_string(fileSize) + " B, soubor má " +
                          std::to_string(file.size()) + " B");
    // The largest level is the last: it ends with the file.
    if (bytes > file.size() - kHeaderSize)
        return PassedOver("největší úroveň (" + std::to_string(bytes) + " B) se do souboru nevejde");
    // For a 1000-byte file and a 512-byte level, the view starts at byte 488. The check above
    // keeps the start at or after the header.
    sized.level->bytes = file.substr(file.size() - static_cast<std::size_t>(bytes));
    return sized;
}

} // namespace zorvek
