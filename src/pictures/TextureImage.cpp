#include "pictures/TextureImage.h"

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
    for (int y = 0; y < level.height; ++y) {
        unsigned char* out = image.scanLine(y);
        for (int x = 0; x < level.width; ++x, out += 4) {
            switch (level.format) {
            case TextureLevel::Format::Bgra8:
                out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
                in += 4;
                break;
            case TextureLevel::Format::Rgba8:
                out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3];
                in += 4;
                break;
            case TextureLevel::Format::Bgr8:
                out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
                in += 3;
                break;
            case TextureLevel::Format::Luminance8Alpha8:
                out[0] = out[1] = out[2] = in[0], out[3] = in[1];
                in += 2;
                break;
            case TextureLevel::Format::Luminance8:
                out[0] = out[1] = out[2] = in[0], out[3] = 255;
                in += 1;
                break;
            case TextureLevel::Format::Alpha8:
                out[0] = out[1] = out[2] = 255, out[3] = in[0];
                in += 1;
                break;
            default:
                break;
            }
        }
    }
    return image;
}

} // namespace zorvek
