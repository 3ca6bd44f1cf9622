#include "pictures/TextureImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <squish.h>

namespace zorvek {

namespace {

int squishFlags(TextureLevel::Format format)
{
    switch (format) {
    case TextureLevel::Format::Dxt1:
        return squish::kDxt1;
    case TextureLevel::Format::Dxt3:
        return squish::kDxt3;
    default:
        return squish::kDxt5;
    }
}

bool isDxt(TextureLevel::Format format)
{
    return format == TextureLevel::Format::Dxt1 || format == TextureLevel::Format::Dxt3 ||
           format == TextureLevel::Format::Dxt5;
}

// The bytes of one pixel of an uncompressed form.
int BytesPerPixel(TextureLevel::Format format)
{
    switch (format) {
    case TextureLevel::Format::Bgra8:
    case TextureLevel::Format::Rgba8:
        return 4;
    case TextureLevel::Format::Bgr8:
        return 3;
    case TextureLevel::Format::Luminance8Alpha8:
        return 2;
    default:
        return 1;
    }
}

// One pixel of an uncompressed form as red, green, blue and alpha.
void ConvertPixel(const unsigned char* in, TextureLevel::Format format, unsigned char* out)
{
    switch (format) {
    case TextureLevel::Format::Bgra8:
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
        break;
    case TextureLevel::Format::Rgba8:
        out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3];
        break;
    case TextureLevel::Format::Bgr8:
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
        break;
    case TextureLevel::Format::Luminance8Alpha8:
        out[0] = out[1] = out[2] = in[0], out[3] = in[1];
        break;
    case TextureLevel::Format::Luminance8:
        out[0] = out[1] = out[2] = in[0], out[3] = 255;
        break;
    case TextureLevel::Format::Alpha8:
        out[0] = out[1] = out[2] = 255, out[3] = in[0];
        break;
    default:
        break;
    }
}

// A row of `width` pixels of an uncompressed form as red, green, blue and alpha.
void ConvertRow(const unsigned char* in, TextureLevel::Format format, int width, unsigned char* out)
{
    const int bytesPerPixel = BytesPerPixel(format);
    for (int x = 0; x < width; ++x, in += bytesPerPixel, out += 4)
        ConvertPixel(in, format, out);
}

// The mean of a square of `factor` x `factor` RGBA pixels whose rows lie `stride` bytes apart.
void MeanOfSquare(const unsigned char* first, std::size_t stride, int factor, unsigned char* out)
{
    std::array<unsigned, 4> sum{};
    for (int dy = 0; dy < factor; ++dy, first += stride) {
        const unsigned char* in = first;
        for (int dx = 0; dx < factor; ++dx, in += 4) {
            for (std::size_t c = 0; c < 4; ++c)
                sum[c] += in[c];
        }
    }
    const unsigned count = static_cast<unsigned>(factor * factor);
    for (std::size_t c = 0; c < 4; ++c)
        out[c] = static_cast<unsigned char>(sum[c] / count);
}

} // namespace

QImage DecodeTexture(const TextureLevel& level)
{
    const std::optional<std::uint64_t> bytes = LevelBytes(level.format, level.width, level.height);
    if (!bytes || level.bytes.size() < *bytes)
        return {};
    QImage image(level.width, level.height, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    if (isDxt(level.format)) {
        // The image's rows are packed (4 bytes a pixel, no padding): its pitch is the width's.
        squish::DecompressImage(image.bits(), level.width, level.height,
                                static_cast<int>(image.bytesPerLine()), level.bytes.data(),
                                squishFlags(level.format));
        return image;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(level.bytes.data());
    const std::size_t rowBytes =
        static_cast<std::size_t>(level.width) * static_cast<std::size_t>(BytesPerPixel(level.format));
    for (int y = 0; y < level.height; ++y, in += rowBytes)
        ConvertRow(in, level.format, level.width, image.scanLine(y));
    return image;
}

QImage DecodeTextureReduced(const TextureLevel& level, int smallestSide)
{
    int factor = 1;
    while (factor < 4 && std::min(level.width, level.height) / (factor * 2) >= smallestSide)
        factor *= 2;
    if (factor == 1)
        return DecodeTexture(level);
    const std::optional<std::uint64_t> bytes = LevelBytes(level.format, level.width, level.height);
    if (!bytes || level.bytes.size() < *bytes)
        return {};
    const int width = level.width / factor;
    const int height = level.height / factor;
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};

    if (!isDxt(level.format)) {
        // The uncompressed forms: each output row's squares from as many rows of the level,
        // converted one row at a time.
        const auto* in = reinterpret_cast<const unsigned char*>(level.bytes.data());
        const std::size_t rowBytes =
            static_cast<std::size_t>(level.width) * static_cast<std::size_t>(BytesPerPixel(level.format));
        const std::size_t stride = static_cast<std::size_t>(level.width) * 4;
        std::vector<unsigned char> rows(stride * static_cast<std::size_t>(factor));
        for (int y = 0; y < height; ++y) {
            for (int dy = 0; dy < factor; ++dy)
                ConvertRow(in + static_cast<std::size_t>(y * factor + dy) * rowBytes, level.format,
                           level.width, rows.data() + static_cast<std::size_t>(dy) * stride);
            unsigned char* out = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                MeanOfSquare(rows.data() + static_cast<std::size_t>(4 * x * factor), stride, factor,
                             out + 4 * x);
        }
        return image;
    }

    const int flags = squishFlags(level.format);
    const std::size_t blockBytes = level.format == TextureLevel::Format::Dxt1 ? 8 : 16;
    const auto* block = reinterpret_cast<const squish::u8*>(level.bytes.data());
    // A square of the factor's side lies inside one block; the rows and columns past the last
    // whole square (of a side that is no multiple of it) are left out.
    const int blocksWide = (level.width + 3) / 4;
    const int blocksHigh = (level.height + 3) / 4;
    const int perBlock = 4 / factor;          // output pixels a block gives along each side: 1 or 2
    unsigned char* const bits = image.bits(); // once: every scanLine() would ask for a detach
    const qsizetype bytesPerLine = image.bytesPerLine();
    std::array<squish::u8, 64> pixels;
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx, block += blockBytes) {
            squish::Decompress(pixels.data(), block, flags);
            for (int oy = 0; oy < perBlock && by * perBlock + oy < height; ++oy) {
                unsigned char* out = bits + (by * perBlock + oy) * bytesPerLine + 4 * bx * perBlock;
                for (int ox = 0; ox < perBlock && bx * perBlock + ox < width; ++ox, out += 4)
                    MeanOfSquare(pixels.data() + 4 * ((oy * factor) * 4 + ox * factor), 16, factor, out);
            }
        }
    }
    return image;
}

} // namespace zorvek
