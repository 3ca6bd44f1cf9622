#include "pictures/LevelshotCut.h"

namespace zorvek {

namespace {

// 150 pixels wide in 4:3: 112.5 rows, taken as 112 so that the cut is the same above and below.
constexpr int kViewHeight = 112;

} // namespace

QImage LevelshotFromTexture(const QImage& texture)
{
    if (texture.isNull())
        return {};
    const QImage view =
        texture.convertToFormat(QImage::Format_RGB32)
            .scaled(kLevelshotWidth, kViewHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return view.copy(0, (kViewHeight - kLevelshotHeight) / 2, kLevelshotWidth, kLevelshotHeight);
}

} // namespace zorvek
