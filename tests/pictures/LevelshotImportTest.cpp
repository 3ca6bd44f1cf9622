// The import of a game's pictures into the browser's levelshots folder: game folders laid out
// as the games install them, with archives written by libzip and textures encoded by libsquish;
// every JPEG written is read back, its size and colours at known points checked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "common/GameKeys.h"
#include "pictures/LevelshotImport.h"
#include "pictures/PictureFiles.h"

namespace zorvek {
namespace {

using namespace fixtures;

// Each flat colour fills both sides of a texture, so the colour read back from a JPEG shows which
// of several same-named entries the import chose.
const QColor kPurple(128, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kOrange(255, 128, 0);
const QColor kGrey(128, 128, 128);

// Returns an empty array when the file cannot be opened, so a comparison against expected contents
// fails instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so a file deep below the temporary folder can be written in one
// call; true only when every byte went out.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Whether the levelshot at `path` is a 150 x 80 JPEG whose left part has `left` and whose right
// part has `right`, top to bottom (no band of the texture's top or bottom, no smaller level).
testing::AssertionResult ShowsRegions(const QString& path, const QColor& left, const QColor& right)
{
    QImage picture;
    // The format is forced to JPG, so a file with a .jpg name but other contents, such as the
    // player's own text, fails here instead of loading by what it really is.
    if (!picture.load(path, "JPG"))
        return testing::AssertionFailure() << path.toStdString() << " is no JPEG";
    if (picture.size() != QSize(150, 80))
        return testing::AssertionFailure() << "size " << picture.width() << " x " << picture.height();
    // Rows 2 and 77 lie just inside the top and bottom edges and row 40 in the middle; columns 20
    // and 130 lie inside the left and right parts of the 150-wide picture. A band at the top or
    // bottom, or a smaller picture placed inside, therefore misses at least one of the six
    // samples.
    for (const int y : {2, 40, 77}) {
        // Near is used, not equality, because JPEG is lossy and a flat colour comes back only
        // close to what was encoded.
        if (!Near(picture.pixelColor(20, y), left) || !Near(picture.pixelColor(130, y), right))
            return testing::AssertionFailure()
                   << "row " << y << ": " << picture.pixelColor(20, y).name().toStdString() << " "
                   << picture.pixelColor(130, y).name().toStdString();
    }
    return testing::AssertionSuccess();
}

// The picture entry of a map as each game has it, in a texture of `largest`.
std::pair<std::string, std::string> Picture(const std::string& key, const std::string& map,
                                            const QImage& largest, Pixels pixels = Pixels::Dxt1)
{
    // Only "cod" and "coduo" get a DDS below levelshots/; every other key gets an IWI below
    // images/ with a loadscreen_ prefix. For example, "cod4" with "mp_crash" gives
    // images/loadscreen_mp_crash.iwi.
    if (key == "cod" || key == "coduo")
        return {"levelshots/" + map + ".dds", Dds(largest, pixels)};
    // Iwi's third argument is 5 for "cod2" and 6 for the other keys reaching this line.
    return {"images/loadscreen_" + map + ".iwi", Iwi(largest, pixels, key == "cod2" ? 5 : 6)};
}

// Each test gets a fresh temporary folder holding "game" and "levelshots" side by side;
// QTemporaryDir removes it with the fixture.
class LevelshotImport : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // temporary folder.
        ASSERT_TRUE(m_dir.isValid());
        // Only the levelshots folder is made here, not the game folder, so a test can import from
        // a folder that is not there.
        ASSERT_TRUE(QDir().mkpath(levelshots()));
    }

    QString game() const { return m_dir.filePath(QStringLiteral("game")); }
    QString levelshots() const { return m_dir.filePath(QStringLiteral("levelshots")); }
    QString path(const QString& below) const { return m_dir.filePath(below); }

    QTemporaryDir m_dir;
};

struct GameCase
{
    const char* key;
    const char* archive; // below the game's folder, as the game installs it
    const char* map;
    // The texture encoding written into the entry, so each game is also tried with a different
    // block format.
    Pixels pixels;
    const char* subfolder; // of the levelshots folder
};

class FiveGames : public LevelshotImport, public testing::WithParamInterface<GameCase>
{
};

// The archive also holds a non-picture entry. The test expects it neither written nor passed over,
// so only picture entries count.
TEST_P(FiveGames, MapPictureIsWrittenIntoTheGamesFolder)
{
    const GameCase& c = GetParam();
    const int index = GameOfKey(c.key);
    // The test treats a key that maps to 0 as no game and stops there.
    ASSERT_NE(index, 0);
    ASSERT_TRUE(
        MakeArchive(QDir(game()).filePath(QLatin1String(c.archive)),
                    {Picture(c.key, c.map, Regions(256), c.pixels), {"maps/mp/other.bsp", "not a picture"}}));
    const GameImport result = ImportGame(index, game(), levelshots(), false);
    EXPECT_TRUE(result.problem.empty()) << result.problem;
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.kept, 0);
    // gtest streams the message only when the check fails, that is when passedOver is not empty,
    // so front() is never called on an empty vector.
    EXPECT_TRUE(result.passedOver.empty()) << result.passedOver.front();
    // For example, coduo with mp_arnhem gives levelshots/cod1-coduo/mp_arnhem.jpg.
    const QString written = levelshots() + QLatin1Char('/') + QLatin1String(c.subfolder) + QLatin1Char('/') +
                            QLatin1String(c.map) + QStringLiteral(".jpg");
    // The reported folder is the game's subfolder, not the levelshots root.
    EXPECT_EQ(result.folder, QFileInfo(written).path());
    EXPECT_TRUE(ShowsRegions(written, kLeft, kRight));
    // Nothing else is left in the folder: no temporary file.
    EXPECT_EQ(QDir(QFileInfo(written).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// "cod" and "coduo" share the cod1-coduo subfolder, and the "cod" case installs below "Main" with
// a capital letter. The last argument names each instance by its key, e.g. .../cod4.
INSTANTIATE_TEST_SUITE_P(
    Games, FiveGames,
    testing::Values(
        GameCase{"codwaw", "main/iw_00.iwd", "mp_airfield", Pixels::Dxt3, "codwaw"},
        GameCase{"cod4", "main/iw_03.iwd", "mp_crash", Pixels::Dxt5, "cod4"},
        GameCase{"coduo", "uo/localized_english_pakuo00.pk3", "mp_arnhem", Pixels::Dxt1, "cod1-coduo"},
        GameCase{"cod", "Main/localized_english_pak1.pk3", "mp_carentan", Pixels::Dxt1, "cod1-coduo"},
        GameCase{"cod2", "main/iw_07.iwd", "mp_toujane", Pixels::Dxt1, "cod2"}),
    [](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.key); });

TEST_F(LevelshotImport, UncompressedTexturesAreImportedToo)
{
    // Uncompressed textures: BGRA and BGR in IWI for cod4, and BGRA in a DDS for cod.
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("main/iw_00.iwd")),
                            {Picture("cod4", "mp_bgra", Regions(128), Pixels::Bgra),
                             Picture("cod4", "mp_bgr", Regions(128), Pixels::Bgr)}));
    // The cod game gets its own folder beside "game", with an all-capitals MAIN/PAK0.PK3 path.
    // Both imports then write into one levelshots folder, each into its own subfolder.
    const QString cod = path(QStringLiteral("cod"));
    ASSERT_TRUE(MakeArchive(QDir(cod).filePath(QStringLiteral("MAIN/PAK0.PK3")),
                            {Picture("cod", "mp_dds_bgra", Regions(128), Pixels::Bgra)}));
    EXPECT_EQ(ImportGame(GameOfKey("cod4"), game(), levelshots(), false).written, 2);
    EXPECT_EQ(ImportGame(GameOfKey("cod"), cod, levelshots(), false).written, 1);
    EXPECT_TRUE(ShowsRegions(levelshots() + QStringLiteral("/cod4/mp_bgra.jpg"), kLeft, kRight));
    EXPECT_TRUE(ShowsRegions(levelshots() + QStringLiteral("/cod4/mp_bgr.jpg"), kLeft, kRight));
    EXPECT_TRUE(ShowsRegions(levelshots() + QStringLiteral("/cod1-coduo/mp_dds_bgra.jpg"), kLeft, kRight));
}

// mp_crash appears in iw_00 (purple) and IW_13 (orange); IW_13's orange is expected. The mod's
// grey mp_strike loses to the game's teal, while its mp_modmap and the usermaps' mp_bog_x are
// added.
TEST_F(LevelshotImport, LaterArchivesWinAndDownloadedMapsOnlyAddMaps)
{
    // CoD4: a patch archive over the base; a downloaded map and a mod.
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("main/iw_00.iwd")),
                            {Picture("cod4", "mp_crash", Regions(128, kPurple, kPurple)),
                             Picture("cod4", "mp_strike", Regions(128, kTeal, kTeal))}));
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("main/IW_13.iwd")),
                            {Picture("cod4", "mp_crash", Regions(128, kOrange, kOrange))}));
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("usermaps/mp_bog_x/mp_bog_x.iwd")),
                            {Picture("cod4", "mp_bog_x", Regions(128, kGrey, kGrey))}));
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("Mods/mymod/z_mod.iwd")),
                            {Picture("cod4", "mp_strike", Regions(128, kGrey, kGrey)),
                             Picture("cod4", "mp_modmap", Regions(128, kLeft, kRight))}));
    const GameImport result = ImportGame(GameOfKey("cod4"), game(), levelshots(), false);
    // Four maps from five picture entries: a map found in two archives is counted once.
    EXPECT_EQ(result.written, 4);
    const QString cod4 = levelshots() + QStringLiteral("/cod4/");
    EXPECT_TRUE(ShowsRegions(cod4 + QStringLiteral("mp_crash.jpg"), kOrange, kOrange));
    EXPECT_TRUE(ShowsRegions(cod4 + QStringLiteral("mp_strike.jpg"), kTeal, kTeal)); // the game's own
    EXPECT_TRUE(ShowsRegions(cod4 + QStringLiteral("mp_bog_x.jpg"), kGrey, kGrey));
    EXPECT_TRUE(ShowsRegions(cod4 + QStringLiteral("mp_modmap.jpg"), kLeft, kRight));
}

// Main's mp_carentan (purple) is overridden by uo's orange. awe's zz_awe.pk3 does not replace
// Main's teal mp_harbor but adds mp_custom, giving three written.
TEST_F(LevelshotImport, UnitedOffensivesOwnArchivesWinOverThoseOfMain)
{
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("Main/localized_english_pak1.pk3")),
                            {Picture("cod", "mp_carentan", Regions(128, kPurple, kPurple)),
                             Picture("cod", "mp_harbor", Regions(128, kTeal, kTeal))}));
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("uo/localized_english_pakuo00.pk3")),
                            {Picture("coduo", "mp_carentan", Regions(128, kOrange, kOrange))}));
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("awe/zz_awe.pk3")),
                            {Picture("coduo", "mp_harbor", Regions(128, kGrey, kGrey)),
                             Picture("coduo", "mp_custom", Regions(128, kGrey, kGrey))}));
    const GameImport result = ImportGame(GameOfKey("coduo"), game(), levelshots(), false);
    EXPECT_EQ(result.written, 3);
    const QString folder = levelshots() + QStringLiteral("/cod1-coduo/");
    EXPECT_TRUE(ShowsRegions(folder + QStringLiteral("mp_carentan.jpg"), kOrange, kOrange));
    EXPECT_TRUE(ShowsRegions(folder + QStringLiteral("mp_harbor.jpg"), kTeal, kTeal));
    EXPECT_TRUE(ShowsRegions(folder + QStringLiteral("mp_custom.jpg"), kGrey, kGrey));
}

TEST_F(LevelshotImport, ThePlayersOwnPictureIsKeptUnlessReplaceIsGiven)
{
    ASSERT_TRUE(MakeArchive(
        QDir(game()).filePath(QStringLiteral("main/iw_00.iwd")),
        {Picture("cod2", "mp_toujane", Regions(128)), Picture("cod2", "mp_dawnville", Regions(128))}));
    const QString own = levelshots() + QStringLiteral("/cod2/mp_toujane.jpg");
    // A text file under the JPEG's name stands for a picture the player made.
    ASSERT_TRUE(WriteAll(own, "the player's own picture"));

    // Without replace, the existing name is counted as kept and left byte for byte, while
    // mp_dawnville is still written.
    GameImport result = ImportGame(GameOfKey("cod2"), game(), levelshots(), false);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.kept, 1);
    EXPECT_EQ(ReadAll(own), QByteArray("the player's own picture"));

    // With replace, both maps are written and the text file becomes a real JPEG.
    result = ImportGame(GameOfKey("cod2"), game(), levelshots(), true);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.kept, 0);
    EXPECT_TRUE(ShowsRegions(own, kLeft, kRight));
}

TEST_F(LevelshotImport, BadInputIsPassedOverWithItsReasonAndTheImportGoesOn)
{
    // Every bad entry is derived from one valid 64-pixel IWI, so each differs from it by a single
    // change.
    const std::string good = Iwi(Regions(64), Pixels::Dxt1);
    std::string cut = good.substr(0, good.size() / 2);
    // The cut length is written as 4 little-endian bytes at offset 12, so that field agrees with
    // the shortened file and the missing pixel data is what is left to catch.
    PutLittle(cut, 12, static_cast<std::uint32_t>(cut.size()), 4);
    std::string wavelet = good;
    // Byte 4 is set to 8, the case whose reason is expected under mp_wavelet.
    wavelet[4] = 8;
    std::string zero = good;
    // The two 2-byte fields at offsets 6 and 8 are zeroed; the reason is expected to say 0 x 0.
    PutLittle(zero, 6, 0, 2);
    PutLittle(zero, 8, 0, 2);
    std::string huge = good;
    // 16384 in both fields, over the 4096 bound that the expected reason names.
    PutLittle(huge, 6, 16384, 2);
    PutLittle(huge, 8, 16384, 2);
    // Four bytes more than the length the header states.
    std::string lying = good + "more";
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("main/iw_00.iwd")),
                            {{"images/loadscreen_mp_good.iwi", good},
                             {"images/loadscreen_mp_cut.iwi", cut},
                             {"images/loadscreen_mp_wavelet.iwi", wavelet},
                             {"images/loadscreen_mp_zero.iwi", zero},
                             {"images/loadscreen_mp_huge.iwi", huge},
                             {"images/loadscreen_mp_lying.iwi", lying},
                             {"images/loadscreen_mp_empty.iwi", ""}}));
    // The file starts with the zip local-header signature but holds nothing else, so it fails to
    // open and is passed over as a whole by its file name.
    ASSERT_TRUE(
        WriteAll(QDir(game()).filePath(QStringLiteral("main/iw_01.iwd")), "PK\x03\x04 no archive at all"));

    const GameImport result = ImportGame(GameOfKey("cod4"), game(), levelshots(), false);
    // Bad archives and entries do not make a problem of the whole import; they go to passedOver
    // and the import goes on.
    EXPECT_TRUE(result.problem.empty());
    EXPECT_EQ(result.written, 1);
    EXPECT_TRUE(ShowsRegions(levelshots() + QStringLiteral("/cod4/mp_good.jpg"), kLeft, kRight));
    const std::vector<std::pair<const char*, const char*>> expected{{"iw_01.iwd", "archiv nelze otevřít"},
                                                                    {"mp_cut", "nevejde"},
                                                                    {"mp_wavelet", "vlnkový"},
                                                                    {"mp_zero", "0 x 0"},
                                                                    {"mp_huge", "větší než 4096"},
                                                                    {"mp_lying", "délku"},
                                                                    {"mp_empty", "není obrázek IWI"}};
    // Exactly one line per bad input: an expected pair matches when any line holds both the name
    // and the reason fragment, so the order of the lines does not matter.
    ASSERT_EQ(result.passedOver.size(), expected.size());
    for (const auto& [what, why] : expected) {
        bool found = false;
        for (const std::string& line : result.passedOver)
            found = found || (line.find(what) != std::string::npos && line.find(why) != std::string::npos);
        EXPECT_TRUE(found) << what << ": " << why;
    }
    // Only the good JPEG remains: the failed entries leave no partial or temporary file.
    EXPECT_EQ(QDir(levelshots() + QStringLiteral("/cod4")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("mp_good.jpg")});
}

TEST_F(LevelshotImport, AGameFolderThatIsMissingOrUnreadableIsNamed)
{
    // "nowhere" is never made, so the problem text must mention the folder's absence.
    GameImport result = ImportGame(GameOfKey("cod4"), path(QStringLiteral("nowhere")), levelshots(), false);
    EXPECT_NE(result.problem.find("neexistuje"), std::string::npos) << result.problem;
    // A game folder without any archive imports nothing, and says so by its counts.
    ASSERT_TRUE(QDir().mkpath(game()));
    // An empty but existing game folder is no problem; it simply counts nothing.
    result = ImportGame(GameOfKey("cod4"), game(), levelshots(), false);
    EXPECT_TRUE(result.problem.empty());
    EXPECT_EQ(result.written + result.kept, 0);
}

TEST_F(LevelshotImport, NothingIsWrittenThroughALinkPlantedInTheFolder)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a symbolic link needs a privilege on Windows that the tests do not have here";
#endif
    ASSERT_TRUE(
        MakeArchive(QDir(game()).filePath(QStringLiteral("main/iw_00.iwd")),
                    {Picture("cod4", "mp_crash", Regions(64)), Picture("cod4", "mp_strike", Regions(64))}));
    const QString outside = path(QStringLiteral("outside"));
    ASSERT_TRUE(WriteAll(outside + QStringLiteral("/victim.txt"), "keep me"));

    // The game folder itself a link to a folder outside: refused, nothing written there.
    ASSERT_TRUE(QFile::link(outside, levelshots() + QStringLiteral("/cod4")));
    // Even with replace, the import refuses a game subfolder that is a link, and nothing appears
    // in the folder it points to.
    GameImport result = ImportGame(GameOfKey("cod4"), game(), levelshots(), true);
    EXPECT_NE(result.problem.find("je odkaz"), std::string::npos) << result.problem;
    EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("victim.txt")});

    // A picture's name a link to a file outside: kept as it is, or with --replace replaced by
    // the picture itself; the file it points at never changes.
    ASSERT_TRUE(QFile::remove(levelshots() + QStringLiteral("/cod4")));
    // The link is replaced by a real folder for the second half.
    ASSERT_TRUE(QDir().mkpath(levelshots() + QStringLiteral("/cod4")));
    const QString link = levelshots() + QStringLiteral("/cod4/mp_crash.jpg");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim.txt"), link));
    // Without replace, the linked name counts as kept and stays a link, and mp_strike is still
    // written.
    result = ImportGame(GameOfKey("cod4"), game(), levelshots(), false);
    EXPECT_EQ(result.kept, 1);
    EXPECT_EQ(result.written, 1);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // With replace, the link itself is replaced by a regular JPEG; victim.txt keeps its contents.
    result = ImportGame(GameOfKey("cod4"), game(), levelshots(), true);
    EXPECT_EQ(result.written, 2);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(ShowsRegions(link, kLeft, kRight));
    EXPECT_EQ(ReadAll(outside + QStringLiteral("/victim.txt")), QByteArray("keep me"));
}

TEST_F(LevelshotImport, ProgressCountsEveryPicture)
{
    // The third entry is bad, yet it still counts toward the total and reports a step.
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("main/iw_00.iwd")),
                            {Picture("cod2", "mp_a", Regions(32)),
                             Picture("cod2", "mp_b", Regions(32)),
                             {"images/loadscreen_mp_c.iwi", "bad"}}));
    std::vector<std::pair<int, int>> steps;
    ImportGame(GameOfKey("cod2"), game(), levelshots(), false, [&](int done, int total) {
        steps.push_back({done, total});
    });
    // Three calls, in order, each with the total of 3 entries.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

// The pictures are made on threads that Qt starts itself (such a thread has its event dispatcher
// from its start), not on threads that Qt only adopts when they first make a Qt object (the
// JPEG is written through a QBuffer). On Windows Qt watches an adopted thread with a thread of
// its own, which cleans up after it when it ends; a process that ends under Wine while that
// watcher works can hang in its exit.
TEST_F(LevelshotImport, PicturesAreMadeOnThreadsThatQtStarted)
{
    std::vector<std::pair<std::string, std::string>> pictures;
    // Sixteen pictures, so the work has room to spread over more than one thread.
    for (int i = 0; i < 16; ++i)
        pictures.push_back(Picture("cod2", "mp_" + std::to_string(i), Regions(32)));
    ASSERT_TRUE(MakeArchive(QDir(game()).filePath(QStringLiteral("main/iw_00.iwd")), pictures));
    std::vector<bool> startedByQt; // the progress is told under the import's lock
    const GameImport result = ImportGame(GameOfKey("cod2"), game(), levelshots(), false, [&](int, int) {
        // With no argument, instance() returns the dispatcher of the calling thread; a null result
        // marks a thread that has none.
        startedByQt.push_back(QAbstractEventDispatcher::instance() != nullptr);
    });
    EXPECT_EQ(result.written, 16);
    // One call per picture, and every one on a thread that had its event dispatcher.
    EXPECT_EQ(startedByQt, std::vector<bool>(16, true));
}

} // namespace
} // namespace zorvek
