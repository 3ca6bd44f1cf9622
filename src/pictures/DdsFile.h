#pragma once

#include <string_view>

#include "pictures/TextureFile.h"

namespace zorvek {

// A DDS texture (the levelshots of CoD1 and UO): "DDS ", a 124-byte header with the pixel
// format (FourCC DXT1, DXT3, DXT5, or uncompressed RGB with or without alpha), then the
// levels, the largest first.
TextureRead ReadDds(std::string_view file);

} // namespace zorvek
