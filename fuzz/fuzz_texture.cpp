// The IWI and DDS readers on any bytes an archive may hold: a level read lies inside the file
// and has exactly its format's size, and it decodes to an image of its size; anything else is
// passed over with a reason. Its reduced decoding keeps to its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "pictures/DdsFile.h"
#include "pictures/IwiFile.h"
#include "pictures/LevelshotCut.h"
#include "pictures/TextureImage.h"

namespace {

using namespace zorvek;

void check(std::string_view file, const TextureRead& read)
{
    if (!read.level) {
        FUZZ_CHECK(!read.reason.empty());
        return;
    }
    const TextureLevel& level = *read.level;
    FUZZ_CHECK(level.bytes.data() >= file.data() &&
               level.bytes.data() + level.bytes.size() <= file.data() + file.size());
    FUZZ_CHECK(LevelBytes(level.format, level.width, level.height) == level.bytes.size());
    const QImage image = DecodeTexture(level);
    FUZZ_CHECK(image.width() == level.width && image.height() == level.height);
    FUZZ_CHECK(LevelshotFromTexture(image).size() == QSize(kLevelshotWidth, kLevelshotHeight));
    // Reduced as the import decodes it: never larger, never smaller than asked where it shrinks.
    const QImage reduced = DecodeTextureReduced(level, 8);
    FUZZ_CHECK(!reduced.isNull() && reduced.width() <= level.width && reduced.height() <= level.height);
    FUZZ_CHECK(reduced.size() == image.size() || std::min(reduced.width(), reduced.height()) >= 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    check(file, ReadIwi(file));
    check(file, ReadDds(file));
    return 0;
}
