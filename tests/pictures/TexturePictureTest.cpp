// The games' loading pictures: IWI and DDS textures made here with libsquish from pictures
// whose regions have known colours, read, decoded and cut to the browser's picture box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "pictures/DdsFile.h"
#include "pictures/IwiFile.h"
#include "pictures/LevelshotCut.h"
#include "pictures/PictureFiles.h"
#include "pictures/TextureImage.h"

namespace zorvek {
namespace {

using namespace fixtures;

// One test case: whether to build a DDS instead of an IWI, the pixel form, and the IWI version.
// The DDS cases pass 0 for the version.
struct TextureCase
{
    const char* name;
    bool dds;
    Pixels pixels;
    int version; // IWI
};

class GamePicture : public testing::TestWithParam<TextureCase>
{
};

TEST_P(GamePicture, LargestLevelIsCutToThePictureBox)
{
    const TextureCase& c = GetParam();
    // The largest level is a 256-pixel Regions picture, so the file also carries solid
    // kSmallerLevels levels from 128 down to 4, and none of them may show in the result.
    const std::string file = c.dds ? Dds(Regions(256), c.pixels) : Iwi(Regions(256), c.pixels, c.version);
    const TextureRead read = c.dds ? ReadDds(file) : ReadIwi(file);
    // read.level is empty when the reader passes the file over. The reason then says why, and the
    // case stops.
    ASSERT_TRUE(read.level) << read.reason;
    EXPECT_EQ(read.level->width, 256);
    EXPECT_EQ(read.level->height, 256);
    // Decodes only the largest level and then cuts it to the picture box.
    const QImage levelshot = LevelshotFromTexture(DecodeTexture(*read.level));
    ASSERT_EQ(levelshot.size(), QSize(kLevelshotWidth, kLevelshotHeight));
    // Left and right halves, top to bottom; no row shows a band or a smaller level.
    for (const int y : {0, 40, 79}) {
        // Rows 0 and 79 are the edges of the 80-row picture, so a band that survived the cut would
        // fail here. Columns 20 and 130 lie inside the left and right halves.
        EXPECT_TRUE(Near(levelshot.pixelColor(20, y), kLeft))
            << y << " " << levelshot.pixelColor(20, y).name().toStdString();
        EXPECT_TRUE(Near(levelshot.pixelColor(130, y), kRight))
            << y << " " << levelshot.pixelColor(130, y).name().toStdString();
    }
}

// Eleven cases: six IWI cases (versions 5 and 6, DXT1, DXT3, DXT5, BGRA and BGR) and five DDS
// cases. The lambda names each case after its `name` field.
INSTANTIATE_TEST_SUITE_P(Textures, GamePicture,
                         testing::Values(TextureCase{"IwiVersion6Dxt1", false, Pixels::Dxt1, 6},
                                         TextureCase{"IwiVersion6Dxt3", false, Pixels::Dxt3, 6},
                                         TextureCase{"IwiVersion6Dxt5", false, Pixels::Dxt5, 6},
                                         TextureCase{"IwiVersion5Dxt1", false, Pixels::Dxt1, 5},
                                         TextureCase{"IwiVersion5Bgra", false, Pixels::Bgra, 5},
                                         TextureCase{"IwiVersion6Bgr", false, Pixels::Bgr, 6},
                                         TextureCase{"DdsDxt1", true, Pixels::Dxt1, 0},
                                         TextureCase{"DdsDxt3", true, Pixels::Dxt3, 0},
                                         TextureCase{"DdsDxt5", true, Pixels::Dxt5, 0},
                                         TextureCase{"DdsBgra", true, Pixels::Bgra, 0},
                                         TextureCase{"DdsBgr", true, Pixels::Bgr, 0}),
                         [](const testing::TestParamInfo<TextureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GamePicture, TheFourByThreeViewCutsTheTopAndBottomAlike)
{
    // The middle 80 of 112 rows: a band of a seventh of the texture's height at the top and at
    // the bottom is cut away, a band of a fifth reaches into the picture.
    for (const int fifth : {false, true}) {
        QImage texture = Solid(280, kLeft);
        // Going by the 80 of 112 rows, 16 picture rows are cut at each end, which is a seventh of
        // 280, or 40 texture rows. A 36-row band stays within that cut; a 56-row band, a fifth,
        // does not.
        const int band = fifth ? 56 : 36;
        for (int y = 0; y < band; ++y) {
            for (int x = 0; x < 280; ++x) {
                texture.setPixelColor(x, y, kTopBand);
                texture.setPixelColor(x, 279 - y, kBottomBand);
            }
        }
        const QImage levelshot = LevelshotFromTexture(texture);
        // Rows 0 and 79 show the bands only in the fifth case. Row 40 is plain kLeft in both
        // cases.
        EXPECT_EQ(Near(levelshot.pixelColor(75, 0), kTopBand), fifth);
        EXPECT_EQ(Near(levelshot.pixelColor(75, 79), kBottomBand), fifth);
        EXPECT_TRUE(Near(levelshot.pixelColor(75, 40), kLeft));
    }
}

// A damaged file, the case's name, and words that the reader's reason must contain.
struct BadCase
{
    const char* name;
    std::string file;
    const char* words;
};

// Takes `file` by value, so the shared kIwi and kDds stay whole and each case patches its own copy
// through PutLittle.
std::string Patched(std::string file, std::size_t at, std::uint32_t value, int size)
{
    PutLittle(file, at, value, size);
    return file;
}

// Each is built once from a 64-pixel solid DXT1 picture, and every bad case below starts from a
// copy of one of them.
const std::string kIwi = Iwi(Solid(64, kLeft), Pixels::Dxt1);
const std::string kDds = Dds(Solid(64, kLeft), Pixels::Dxt1);

class PassedOverIwi : public testing::TestWithParam<BadCase>
{
};

TEST_P(PassedOverIwi, GivesItsReason)
{
    // The file must be passed over, with the expected words somewhere in the reason. The reason is
    // printed when the check fails.
    const TextureRead read = ReadIwi(GetParam().file);
    EXPECT_FALSE(read.level);
    EXPECT_NE(read.reason.find(GetParam().words), std::string::npos) << read.reason;
}

// Each case damages a valid file in one place: its first four bytes, its length, or a header field
// patched at a fixed offset. ShorterThanItsHeader keeps 27 bytes, LengthDisagrees adds one byte,
// and CutFile keeps 100 bytes and writes 100 at offset 12.
INSTANTIATE_TEST_SUITE_P(
    Iwi, PassedOverIwi,
    testing::Values(BadCase{"NotAnIwi", "DDS " + kIwi.substr(4), "není obrázek IWI"},
                    BadCase{"ShorterThanItsHeader", kIwi.substr(0, 27), "není obrázek IWI"},
                    BadCase{"Version7", Patched(kIwi, 3, 7, 1), "verze 7"},
                    BadCase{"WaveletForm", Patched(kIwi, 4, 8, 1), "vlnkový"},
                    BadCase{"UnknownForm", Patched(kIwi, 4, 40, 1), "neznámý formát"},
                    BadCase{"CubeMap", Patched(kIwi, 5, 4, 1), "krychlová"},
                    BadCase{"VolumeMap", Patched(kIwi, 5, 8, 1), "objemová"},
                    BadCase{"ZeroByZero", Patched(Patched(kIwi, 6, 0, 2), 8, 0, 2), "0 x 0"},
                    BadCase{"HugeSides", Patched(Patched(kIwi, 6, 16384, 2), 8, 16384, 2), "větší než 4096"},
                    BadCase{"LengthDisagrees", kIwi + "x", "délku"},
                    BadCase{"CutFile", Patched(kIwi.substr(0, 100), 12, 100, 4), "nevejde"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

class PassedOverDds : public testing::TestWithParam<BadCase>
{
};

TEST_P(PassedOverDds, GivesItsReason)
{
    const TextureRead read = ReadDds(GetParam().file);
    EXPECT_FALSE(read.level);
    EXPECT_NE(read.reason.find(GetParam().words), std::string::npos) << read.reason;
}

// Dx10Header puts "DX10" over the four bytes at offset 84. CutFile keeps 200 bytes, while the 64 x
// 64 DXT1 largest level alone takes 2048 bytes (16 x 16 blocks of 8).
INSTANTIATE_TEST_SUITE_P(
    Dds, PassedOverDds,
    testing::Values(BadCase{"NotADds", "IWi " + kDds.substr(4), "není obrázek DDS"},
                    BadCase{"ShorterThanItsHeader", kDds.substr(0, 127), "není obrázek DDS"},
                    BadCase{"Dx10Header", kDds.substr(0, 84) + "DX10" + kDds.substr(88), "„DX10“"},
                    BadCase{"SixteenBitRgb", Patched(Patched(kDds, 80, 0x40, 4), 88, 16, 4), "16 bitů"},
                    BadCase{"CubeMap", Patched(kDds, 112, 0x200, 4), "krychlová"},
                    BadCase{"VolumeMap", Patched(kDds, 112, 0x200000, 4), "objemová"},
                    BadCase{"ZeroByZero", Patched(Patched(kDds, 12, 0, 4), 16, 0, 4), "0 x 0"},
                    BadCase{"HugeSides", Patched(Patched(kDds, 12, 16384, 4), 16, 16384, 4),
                            "větší než 4096"},
                    BadCase{"CutFile", kDds.substr(0, 200), "nevejde"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(GamePicture, AReducedTextureIsTheMeanOfEachSquareOfTheWholeOne)
{
    // 1024 gives a quarter (a DXT block a pixel), 512 a half, 256 stays whole; of a side that
    // is no multiple of four the last rows and columns are left out.
    const std::vector<std::pair<int, int>> sides{
        {1024, 256}, {512, 256}, {256, 256}, {1030, 257}, {526, 263}};
    // Three pixel forms are tried with five sides each. 1030 gives factor 4 and 257 reduced
    // columns, so the mean covers only columns 0 to 1027. 526 gives factor 2 and 263 columns.
    for (const Pixels pixels : {Pixels::Dxt1, Pixels::Dxt5, Pixels::Bgra}) {
        for (const auto& [side, reducedSide] : sides) {
            QImage texture = Regions(side);
            // Detail inside the squares: the mean must take every pixel.
            for (int y = 0; y < side; y += 3)
                for (int x = 0; x < side; x += 5)
                    texture.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
            // Uses the default IWI version 6, and ReadIwi must accept the file before anything is
            // decoded.
            const std::string file = Iwi(texture, pixels);
            const TextureRead read = ReadIwi(file);
            ASSERT_TRUE(read.level) << read.reason;
            const QImage whole = DecodeTexture(*read.level);
            const QImage reduced = DecodeTextureReduced(*read.level, 256);
            ASSERT_EQ(reduced.size(), QSize(reducedSide, reducedSide)) << side;
            // Integer division: 1030 / 257 is 4, and 512 / 256 is 2.
            const int factor = side / reducedSide;
            // Checks every 7th row and every 11th column of the reduced picture, not every pixel.
            for (int y = 0; y < reducedSide; y += 7) {
                for (int x = 0; x < reducedSide; x += 11) {
                    int sum[4] = {0, 0, 0, 0};
                    for (int dy = 0; dy < factor; ++dy) {
                        for (int dx = 0; dx < factor; ++dx) {
                            const QColor c = whole.pixelColor(x * factor + dx, y * factor + dy);
                            sum[0] += c.red();
                            sum[1] += c.green();
                            sum[2] += c.blue();
                            sum[3] += c.alpha();
                        }
                    }
                    // Each channel is summed and then divided with truncation. With factor 4, a
                    // sum of 1000 over 16 pixels gives 62.
                    const QColor mean(sum[0] / (factor * factor), sum[1] / (factor * factor),
                                      sum[2] / (factor * factor), sum[3] / (factor * factor));
                    // This is exact equality, not Near: a reduced pixel must be the truncated mean
                    // of the decoded whole level.
                    ASSERT_EQ(reduced.pixelColor(x, y), mean) << side << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(GamePicture, ShortLevelBytesDecodeToNothing)
{
    // A 64 x 64 DXT5 level needs 4096 bytes (16 x 16 blocks of 16), and it gets only 100, so
    // decoding must give a null image.
    TextureLevel level;
    level.format = TextureLevel::Format::Dxt5;
    level.width = 64;
    level.height = 64;
    const std::string bytes(100, '\0');
    level.bytes = bytes;
    EXPECT_TRUE(DecodeTexture(level).isNull());
    // At 1024 the same 100 bytes fall even further short, and the reduced decoder must give null
    // as well.
    level.width = level.height = 1024;
    EXPECT_TRUE(DecodeTextureReduced(level, 256).isNull());
    // A null texture gives a null picture.
    EXPECT_TRUE(LevelshotFromTexture(QImage()).isNull());
}

} // namespace
} // namespace zorvek
