#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

// The largest level of a game's texture as its file holds it (IWI or DDS): the pixel format,
// the size and the bytes of that level, still in the file's buffer.
struct TextureLevel
{
    enum class Format {
        Dxt1,
        Dxt3,
        Dxt5,
        Bgra8, // 4 bytes a pixel: blue, green, red, alpha
        Bgr8,  // 3 bytes a pixel
        Rgba8, // 4 bytes a pixel: red, green, blue, alpha
        Luminance8Alpha8,
        Luminance8,
        Alpha8,
    };
    Format format = Format::Dxt1;
    int width = 0;
    int height = 0;
    std::string_view bytes; // exactly the level's bytes
};

// A texture file read, or the reason (Czech) why it is passed over.
struct TextureRead
{
    std::optional<TextureLevel> level;
    std::string reason;
};

// The largest side a texture may have: the games' loading pictures have 1024, and a picture
// of 4096 x 4096 takes 64 MiB once decoded; anything larger is passed over unread.
inline constexpr int kMaxTextureSide = 4096;

// Bytes of one level of a format and size (DXT: blocks of 4 x 4 pixels, 8 bytes for DXT1 and
// 16 for DXT3 and DXT5); nothing when the size is out of range.
std::optional<std::uint64_t> LevelBytes(TextureLevel::Format format, int width, int height);

// What the readers of both formats share: little-endian numbers of the header, a reading
// passed over, and the level's size checked against the limits.
std::uint32_t ReadLittle(std::string_view bytes, std::size_t at, int size);
TextureRead PassedOver(std::string reason);
// The level of that size with its bytes' count, or the reason why it is passed over: a cube or
// volume map, or a size out of range.
TextureRead CheckedSize(TextureLevel level, int width, int height, bool cube, bool volume,
                        std::uint64_t* bytes);

} // namespace zorvek
