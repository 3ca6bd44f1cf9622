// The games' loading pictures: IWI and DDS textures made here with libsquish from pictures
// whose regions have known colours, read, decoded and cut to the browser's picture box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include <squish.h>

#include "pictures/DdsFile.h"
#include "pictures/IwiFile.h"
#include "pictures/LevelshotCut.h"
#include "pictures/TextureImage.h"

namespace zorvek {
namespace {

const QColor kTopBand(255, 0, 255);  // the top tenth: cut away by the 4:3 view
const QColor kBottomBand(0, 0, 255); // the bottom tenth: cut away too
const QColor kLeft(255, 0, 0);
const QColor kRight(0, 255, 0);
const QColor kSmallerLevels(255, 255, 0); // every level but the largest

// A square texture: bands at top and bottom, the rest left red and right green.
QImage Regions(int size)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QColor colour = x < size / 2 ? kLeft : kRight;
            if (y < size / 10)
                colour = kTopBand;
            else if (y >= size - size / 10)
                colour = kBottomBand;
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

QImage Solid(int size, const QColor& colour)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

enum class Pixels { Dxt1, Dxt3, Dxt5, Bgra, Bgr };

// One level's bytes in a pixel form.
std::string LevelBytesOf(const QImage& rgba, Pixels pixels)
{
    const int w = rgba.width();
    const int h = rgba.height();
    if (pixels == Pixels::Bgra || pixels == Pixels::Bgr) {
        std::string bytes;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QColor c = rgba.pixelColor(x, y);
                bytes += static_cast<char>(c.blue());
                bytes += static_cast<char>(c.green());
                bytes += static_cast<char>(c.red());
                if (pixels == Pixels::Bgra)
                    bytes += static_cast<char>(c.alpha());
            }
        }
        return bytes;
    }
    const int flags = pixels == Pixels::Dxt1   ? squish::kDxt1
                      : pixels == Pixels::Dxt3 ? squish::kDxt3
                                               : squish::kDxt5;
    std::string blocks(static_cast<std::size_t>(squish::GetStorageRequirements(w, h, flags)), '\0');
    squish::CompressImage(rgba.constBits(), w, h, blocks.data(), flags);
    return blocks;
}

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

int IwiFormat(Pixels pixels)
{
    switch (pixels) {
    case Pixels::Bgra:
        return 1;
    case Pixels::Bgr:
        return 2;
    case Pixels::Dxt1:
        return 11;
    case Pixels::Dxt3:
        return 12;
    case Pixels::Dxt5:
        return 13;
    }
    return 0;
}

// An IWI file: the header, then the levels from the smallest (of another colour) to the
// largest, which ends the file.
std::string Iwi(const QImage& largest, Pixels pixels, int version = 6)
{
    std::string file(28, '\0');
    file.replace(0, 3, "IWi");
    file[3] = static_cast<char>(version);
    file[4] = static_cast<char>(IwiFormat(pixels));
    PutLittle(file, 6, static_cast<std::uint32_t>(largest.width()), 2);
    PutLittle(file, 8, static_cast<std::uint32_t>(largest.height()), 2);
    PutLittle(file, 10, 1, 2);
    for (int size = 4; size < largest.width(); size *= 2)
        file += LevelBytesOf(Solid(size, kSmallerLevels), pixels);
    file += LevelBytesOf(largest, pixels);
    for (int i = 0; i < 4; ++i)
        PutLittle(file, 12 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(file.size()), 4);
    return file;
}

// A DDS file: the header, then the largest level and the smaller ones after it.
std::string Dds(const QImage& largest, Pixels pixels)
{
    std::string file(128, '\0');
    file.replace(0, 4, "DDS ");
    PutLittle(file, 4, 124, 4);
    PutLittle(file, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000, 4);
    PutLittle(file, 12, static_cast<std::uint32_t>(largest.height()), 4);
    PutLittle(file, 16, static_cast<std::uint32_t>(largest.width()), 4);
    PutLittle(file, 76, 32, 4);
    if (pixels == Pixels::Bgra || pixels == Pixels::Bgr) {
        PutLittle(file, 80, pixels == Pixels::Bgra ? 0x40 | 0x1 : 0x40, 4);
        PutLittle(file, 88, pixels == Pixels::Bgra ? 32 : 24, 4);
        PutLittle(file, 92, 0x00FF0000, 4);
        PutLittle(file, 96, 0x0000FF00, 4);
        PutLittle(file, 100, 0x000000FF, 4);
        PutLittle(file, 104, pixels == Pixels::Bgra ? 0xFF000000 : 0, 4);
    } else {
        PutLittle(file, 80, 0x4, 4);
        file.replace(84, 4, pixels == Pixels::Dxt1 ? "DXT1" : pixels == Pixels::Dxt3 ? "DXT3" : "DXT5");
    }
    file += LevelBytesOf(largest, pixels);
    for (int size = largest.width() / 2; size >= 4; size /= 2)
        file += LevelBytesOf(Solid(size, kSmallerLevels), pixels);
    return file;
}

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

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
    const std::string file = c.dds ? Dds(Regions(256), c.pixels) : Iwi(Regions(256), c.pixels, c.version);
    const TextureRead read = c.dds ? ReadDds(file) : ReadIwi(file);
    ASSERT_TRUE(read.level) << read.reason;
    EXPECT_EQ(read.level->width, 256);
    EXPECT_EQ(read.level->height, 256);
    const QImage levelshot = LevelshotFromTexture(DecodeTexture(*read.level));
    ASSERT_EQ(levelshot.size(), QSize(kLevelshotWidth, kLevelshotHeight));
    // Left and right halves, top to bottom; no row shows a band or a smaller level.
    for (const int y : {0, 40, 79}) {
        EXPECT_TRUE(Near(levelshot.pixelColor(20, y), kLeft))
            << y << " " << levelshot.pixelColor(20, y).name().toStdString();
        EXPECT_TRUE(Near(levelshot.pixelColor(130, y), kRight))
            << y << " " << levelshot.pixelColor(130, y).name().toStdString();
    }
}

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
        const int band = fifth ? 56 : 36;
        for (int y = 0; y < band; ++y) {
            for (int x = 0; x < 280; ++x) {
                texture.setPixelColor(x, y, kTopBand);
                texture.setPixelColor(x, 279 - y, kBottomBand);
            }
        }
        const QImage levelshot = LevelshotFromTexture(texture);
        EXPECT_EQ(Near(levelshot.pixelColor(75, 0), kTopBand), fifth);
        EXPECT_EQ(Near(levelshot.pixelColor(75, 79), kBottomBand), fifth);
        EXPECT_TRUE(Near(levelshot.pixelColor(75, 40), kLeft));
    }
}

struct BadCase
{
    const char* name;
    std::string file;
    const char* words;
};

std::string Patched(std::string file, std::size_t at, std::uint32_t value, int size)
{
    PutLittle(file, at, value, size);
    return file;
}

const std::string kIwi = Iwi(Solid(64, kLeft), Pixels::Dxt1);
const std::string kDds = Dds(Solid(64, kLeft), Pixels::Dxt1);

class PassedOverIwi : public testing::TestWithParam<BadCase>
{
};

TEST_P(PassedOverIwi, GivesItsReason)
{
    const TextureRead read = ReadIwi(GetParam().file);
    EXPECT_FALSE(read.level);
    EXPECT_NE(read.reason.find(GetParam().words), std::string::npos) << read.reason;
}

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

TEST(GamePicture, ShortLevelBytesDecodeToNothing)
{
    TextureLevel level;
    level.format = TextureLevel::Format::Dxt5;
    level.width = 64;
    level.height = 64;
    const std::string bytes(100, '\0');
    level.bytes = bytes;
    EXPECT_TRUE(DecodeTexture(level).isNull());
    EXPECT_TRUE(LevelshotFromTexture(QImage()).isNull());
}

} // namespace
} // namespace zorvek
