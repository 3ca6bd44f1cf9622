#pragma once

#include <QImage>

#include "pictures/TextureFile.h"

namespace zorvek {

// The pixels of a texture level as an image (RGBA, 8 bits a channel): DXT blocks decoded with
// libsquish, the uncompressed forms converted. A null image when the level's bytes are short.
QImage DecodeTexture(const TextureLevel& level);

} // namespace zorvek
