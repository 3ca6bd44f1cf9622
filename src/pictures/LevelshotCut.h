#pragma once

#include <QImage>

namespace zorvek {

// The browser's picture box: a levelshot is shown as it stands, 150 x 80 pixels.
inline constexpr int kLevelshotWidth = 150;
inline constexpr int kLevelshotHeight = 80;

// The levelshot of a game's loading picture: the game shows the texture stretched over a 4:3
// screen, so the picture is that 4:3 view scaled to 150 pixels wide (150 x 112) with its
// middle 80 rows kept: cut, never squashed. Opaque (a picture box has no background to show
// through). A null image for a null texture.
QImage LevelshotFromTexture(const QImage& texture);

} // namespace zorvek
