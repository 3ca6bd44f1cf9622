#pragma once

#include <string_view>

#include "pictures/TextureFile.h"

namespace zorvek {

// An IWI texture of the games' .iwd archives (versions 5 and 6 share the header): 28 bytes,
// little-endian: "IWi", version, format, flags, width, height, depth (16 bits each) and four
// 32-bit file sizes, the first the file's length. The levels follow, the smallest first; the
// largest comes last and ends with the file.
TextureRead ReadIwi(std::string_view file);

} // namespace zorvek
