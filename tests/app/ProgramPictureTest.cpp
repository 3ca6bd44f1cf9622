// The program's own pictures: a binary PPM file is taken as it stands, anything malformed
// gives no picture, and the window's default levelshot is the one among the resources.
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "app/ProgramPicture.h"
#include "support/MainWindowFixture.h"

namespace zorvek::test {
namespace {

TEST(PpmPictureTest, TakesThePixelsAsTheyStand)
{
    // The head mixes comments and spaces between its fields and ends with a single newline after
    // 255. The 18 pixel bytes are 3 × 2 pixels of three channels each, read row by row in red,
    // green, blue order, as the expectations below show.
    const QImage picture = PpmPicture(QByteArray("P6 # made by hand\n3 2\n# two rows\n255\n") +
                                      QByteArray("\x00\x00\x00\xff\x00\x00\x00\xff\x00"
                                                 "\x00\x00\xff\x10\x20\x30\xff\xff\xff",
                                                 18));
    ASSERT_EQ(picture.size(), QSize(3, 2));
    // Pixels come out as opaque RGB32, which is why each one compares with qRgb.
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(2, 0), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(picture.pixel(2, 1), qRgb(255, 255, 255));
}

TEST(PpmPictureTest, AnythingMalformedGivesNoPicture)
{
    // Twelve bytes make 2 × 2 pixels of three channels, the exact size an 8-bit 2 × 2 picture
    // needs. Each case changes one thing around them: for example only 11 of them are given, or a
    // 4097-wide picture gets all its bytes so that only the side limit can reject it.
    const QByteArray pixels(2 * 2 * 3, '\x7f');
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text PPM", "P3\n2 2\n255\n" + pixels},
        {"16 bits a channel", "P6\n2 2\n65535\n" + pixels + pixels},
        {"pixels cut short", "P6\n2 2\n255\n" + pixels.left(11)},
        {"no white space before the pixels", "P6\n2 2\n255" + pixels},
        {"head cut short", "P6\n2 2\n"},
        {"no width", "P6\n\n"},
        {"zero height", "P6\n2 0\n255\n"},
        {"a side over 4096", "P6\n4097 1\n255\n" + QByteArray(4097 * 3, '\0')},
        {"a number beyond any int", "P6\n99999999999999999999 1\n255\n" + pixels},
        {"nothing", QByteArray()},
    };
    // Every case must give a null image, whatever part of the file is wrong.
    for (const auto& c : cases)
        EXPECT_TRUE(PpmPicture(c.bytes).isNull()) << c.name;
}

class DefaultLevelshotTest : public MainWindowFixture
{
};

TEST_F(DefaultLevelshotTest, TheWindowShowsTheDefaultLevelshotOfItsResources)
{
    frmMain& w = start();
    const QImage resource = ProgramPicture(QStringLiteral(":/zorvek/default-levelshot.ppm"));
    ASSERT_EQ(resource.size(), QSize(150, 80));
    // The shown pixmap may hold another pixel format, so it is converted before it is compared
    // with the resource picture.
    EXPECT_EQ(imgLevelshot(w)->pixmap().toImage().convertToFormat(QImage::Format_RGB32), resource);
    EXPECT_NE(resource.pixel(0, 0), resource.pixel(75, 40)); // a picture, not one colour
}

} // namespace
} // namespace zorvek::test
