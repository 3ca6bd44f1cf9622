/*
 * Shared helpers for reading texture files. LevelBytes gives the byte size of one level from its
 * format and size. ReadLittle reads numbers from a header. CheckedSize turns a header's size and
 * flags into a TextureLevel, or into a reason built with PassedOver. It returns the level's byte
 * count through its pointer so the caller can check it against the file.
 */
#include "pictures/TextureFile.h"

namespace zorvek {

std::optional<std::uint64_t> LevelBytes(TextureLevel::Format format, int width, int height)
{
    // These bounds keep the largest result at 4096 × 4096 × 4 bytes, which is 64 MiB.
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide)
        return std::nullopt;
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    // Each side is rounded up to whole 4 × 4 blocks: a 5 × 3 DXT1 level is 2 × 1 blocks, or 16
    // bytes.
    const std::uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format) {
    case TextureLevel::Format::Dxt1:
        return blocks * 8;
    case TextureLevel::Format::Dxt3:
    case TextureLevel::Format::Dxt5:
        return blocks * 16;
    case TextureLevel::Format::Bgra8:
    case TextureLevel::Format::Rgba8:
        return w * h * 4;
    case TextureLevel::Format::Bgr8:
        return w * h * 3;
    case TextureLevel::Format::Luminance8Alpha8:
        return w * h * 2;
    case TextureLevel::Format::Luminance8:
    case TextureLevel::Format::Alpha8:
        return w * h;
    }
    // This is reached only for a value outside the listed enumerators.
    return std::nullopt;
}

std::uint32_t ReadLittle(std::string_view bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    // The loop goes from the last byte down, so the bytes 01 02 with size 2 give 0x0201; at + size
    // must lie within bytes, and size must be 1 to 4.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

TextureRead PassedOver(std::string reason)
{
    return {std::nullopt, std::move(reason)};
}

TextureRead CheckedSize(TextureLevel level, int width, int height, bool cube, bool volume,
                        std::uint64_t* bytes)
{
    // Cube and volume are checked before the size, so their reason wins.
    if (cube)
        return PassedOver("krychlová textura, ne obrázek");
    if (volume)
        return PassedOver("objemová textura, ne obrázek");
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 1 || height < 1)
        return PassedOver("obrázek " + size);
    const std::optional<std::uint64_t> levelBytes = LevelBytes(level.format, width, height);
    if (!levelBytes)
        return PassedOver("obrázek " + size + " je větší než " + std::to_string(kMaxTextureSide) + " x " +
                          std::to_string(kMaxTextureSide));
    *bytes = *levelBytes;
    level.width = width;
    level.height = height;
    return {level, {}};
}

} // namespace zorvek
