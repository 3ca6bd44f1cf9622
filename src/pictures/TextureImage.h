#pragma once

#include <QImage>

#include "pictures/TextureFile.h"

namespace zorvek {

// The pixels of a texture level as an image (RGBA, 8 bits a channel): DXT blocks decoded with
// libsquish, the uncompressed forms converted. A null image when the level's bytes are short.
QImage DecodeTexture(const TextureLevel& level);

// The same reduced by 2 or 4 (each output pixel the mean of a square of 2 x 2 or 4 x 4 pixels)
// while its smaller side stays at least `smallestSide`: a loading picture of 1024 x 1024 shown
// in 150 x 80 needs no more than 256 x 256, and a DXT block then becomes one pixel without
// the whole texture ever being decoded into memory. DXT blocks are decoded one by one with
// libsquish. Of a side that is no multiple of the factor, the last rows or columns are left
// out.
QImage DecodeTextureReduced(const TextureLevel& level, int smallestSide);

} // namespace zorvek
