// zorvek-levelshots as a player on Linux runs it: a home folder with CoD4 and CoD2 installed in
// the default Wine prefix and CoD1 with UO in a Lutris prefix, found the way a join finds them,
// and a game of Steam; the search and import in the process and the program in child processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/GameKeys.h"
#include "common/GameTable.h"
#include "launch/SteamLibraries.h"
#include "levelshots-app/LevelshotsRun.h"
#include "pictures/InstalledGames.h"
#include "pictures/PictureFiles.h"
#include "registry/WineRegistryBackend.h"
#include "registry/cRegistry.h"
#include "support/TestGameHome.h"

namespace zorvek {
namespace {

using namespace fixtures;

// The player's home: CoD4 in "C:\Games\CoD4" and CoD2 in "C:\Program Files\Activision\Call of
// Duty 2" of ~/.wine; CoD1 and UO in one folder of a Lutris prefix, UO's "uo" beside "Main".
class PlayersHome : public testing::Test
{
protected:
    // Builds four installs in two prefixes. CoD4 and CoD2 go into the default ~/.wine. CoD1 and UO
    // go into one Windows folder of the prefix that a Lutris game file names. Each game then gets
    // one archive with one picture, drawn with its own left region, so later checks can tell which
    // archive a written picture came from.
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        const int cod4 = GameOfKey("cod4");
        const int cod2 = GameOfKey("cod2");
        const int cod = GameOfKey("cod");
        const int uo = GameOfKey("coduo");
        ASSERT_TRUE(m_home.install(QStringLiteral(".wine"), Game(cod4), "C:\\Games\\CoD4"));
        ASSERT_TRUE(m_home.install(QStringLiteral(".wine"), Game(cod2),
                                   "C:\\Program Files\\Activision\\Call of Duty 2"));
        ASSERT_TRUE(
            m_home.addLutrisGame(QString::fromLatin1(TestGameHome::kLutrisGames) + QStringLiteral("/cod.yml"),
                                 QStringLiteral("Games/cod"), {}));
        ASSERT_TRUE(m_home.install(QStringLiteral("Games/cod"), Game(cod), "C:\\Games\\Call of Duty"));
        ASSERT_TRUE(m_home.install(QStringLiteral("Games/cod"), Game(uo), "C:\\Games\\Call of Duty"));

        // driveC() is the host folder behind drive C: of a prefix. The archives are built under
        // the same folders that the Windows paths above point into.
        const QString wineC = m_home.prefix(QStringLiteral(".wine")).driveC();
        const QString lutrisC = m_home.prefix(QStringLiteral("Games/cod")).driveC();
        ASSERT_TRUE(MakeArchive(
            wineC + QStringLiteral("/Games/CoD4/main/iw_03.iwd"),
            {{"images/loadscreen_mp_crash.iwi", Iwi(Regions(256, kCod4Left, kRightSide), Pixels::Dxt5)}}));
        ASSERT_TRUE(
            MakeArchive(wineC + QStringLiteral("/Program Files/Activision/Call of Duty 2/main/iw_07.iwd"),
                        {{"images/loadscreen_mp_toujane.iwi",
                          Iwi(Regions(256, kCod2Left, kRightSide), Pixels::Dxt1, 5)}}));
        // CoD1's archive sits under "Main" with a capital M and UO's under "uo", both inside the
        // same game folder. The two games therefore share one root.
        ASSERT_TRUE(MakeArchive(
            lutrisC + QStringLiteral("/Games/Call of Duty/Main/localized_english_pak1.pk3"),
            {{"levelshots/mp_carentan.dds", Dds(Regions(256, kCod2Left, kRightSide), Pixels::Dxt1)}}));
        ASSERT_TRUE(MakeArchive(
            lutrisC + QStringLiteral("/Games/Call of Duty/uo/localized_english_pakuo00.pk3"),
            {{"levelshots/mp_arnhem.dds", Dds(Regions(256, kUoLeft, kRightSide), Pixels::Dxt1)}}));
    }

    // Environment for the child program: HOME and XDG_DATA_HOME point at the test folders, and
    // WINEPREFIX is given an empty value.
    std::vector<std::pair<QString, QString>> homeVariables() const
    {
        return {{QStringLiteral("HOME"), m_home.path()},
                {QStringLiteral("XDG_DATA_HOME"), m_data.path()},
                {QStringLiteral("WINEPREFIX"), QString()}};
    }

    QString defaultPrefix() const { return m_home.filePath(QStringLiteral(".wine")); }
    // The folder the pictures must be imported into, under the test's data home.
    QString userLevelshots() const { return m_data.filePath(QStringLiteral("zorvek/levelshots")); }

    // The places given to RunLevelshots in the process itself. The registry is held by pointer, so
    // the cRegistry passed in must outlive the run.
    LevelshotsPlaces places(cRegistry& registry) const
    {
        LevelshotsPlaces p;
        p.programFolder = m_data.filePath(QStringLiteral("bin"));
        p.environment.dataHome = m_data.path();
        p.registry = &registry;
        p.searchHome = m_home.path();
        p.defaultPrefix = defaultPrefix();
        return p;
    }

    // Each game writes into its own folder, except CoD1 and UO, which share "cod1-coduo".
    // ShowsSides checks that the JPEG shows the left and right regions the source was drawn with,
    // which ties each file to its archive.
    void expectPictures() const
    {
        EXPECT_TRUE(
            ShowsSides(userLevelshots() + QStringLiteral("/cod4/mp_crash.jpg"), kCod4Left, kRightSide));
        EXPECT_TRUE(
            ShowsSides(userLevelshots() + QStringLiteral("/cod2/mp_toujane.jpg"), kCod2Left, kRightSide));
        EXPECT_TRUE(ShowsSides(userLevelshots() + QStringLiteral("/cod1-coduo/mp_carentan.jpg"), kCod2Left,
                               kRightSide));
        EXPECT_TRUE(
            ShowsSides(userLevelshots() + QStringLiteral("/cod1-coduo/mp_arnhem.jpg"), kUoLeft, kRightSide));
    }

    TestGameHome m_home;
    QTemporaryDir m_data; // XDG_DATA_HOME
};

// The search reads the default prefix's registry, then the home's Lutris game files, and returns
// one entry per game found.
TEST_F(PlayersHome, TheGamesAreFoundWhereAJoinFindsThem)
{
    cRegistry registry(
        std::make_shared<WineRegistryBackend>(QFile::encodeName(defaultPrefix()).toStdString()));
    const std::vector<InstalledGame> games = FindInstalledGames(registry, m_home.path(), defaultPrefix());
    ASSERT_EQ(games.size(), 4u);
    // In the order of the game table: CoD4, UO, CoD1, CoD2.
    EXPECT_EQ(games[0].game, GameOfKey("cod4"));
    // place tells where a game was found: "registr" for the registry, "Lutris" for a Lutris game
    // file. The roots are compared after canonicalFilePath, so links or relative parts in root do
    // not matter.
    EXPECT_EQ(games[0].place, QStringLiteral("registr"));
    EXPECT_EQ(QFileInfo(games[0].root).canonicalFilePath(),
              m_home.prefix(QStringLiteral(".wine")).driveC() + QStringLiteral("/Games/CoD4"));
    EXPECT_EQ(games[1].game, GameOfKey("coduo"));
    EXPECT_EQ(games[1].place, QStringLiteral("Lutris"));
    EXPECT_EQ(games[2].game, GameOfKey("cod"));
    EXPECT_EQ(QFileInfo(games[2].root).canonicalFilePath(),
              m_home.prefix(QStringLiteral("Games/cod")).driveC() + QStringLiteral("/Games/Call of Duty"));
    EXPECT_EQ(games[3].game, GameOfKey("cod2"));
}

// A separate home holding only a Steam library inside it. The game's root is the library's
// steamapps/common folder named by the installdir in the app manifest.
TEST_F(PlayersHome, AGameOfSteamIsReadFromItsLibraryFolder)
{
    TestGameHome steamHome;
    const QString library = steamHome.filePath(QStringLiteral("mnt/SteamLibrary"));
    ASSERT_TRUE(steamHome.addSteam({library}));
    ASSERT_TRUE(TestGameHome::addSteamApp(library, Game(GameOfKey("cod4")).SteamAppId));
    cRegistry registry(std::make_shared<WineRegistryBackend>(
        QFile::encodeName(steamHome.filePath(QStringLiteral(".wine"))).toStdString()));
    const std::vector<InstalledGame> games =
        FindInstalledGames(registry, steamHome.path(), steamHome.filePath(QStringLiteral(".wine")));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].place, QStringLiteral("Steam"));
    EXPECT_EQ(games[0].root, library + QStringLiteral("/steamapps/common/Game"));

    // The cases require ParseAppInstallDir to take installdir only from the top level of AppState,
    // matching keys without case; the nested UserConfig value is ignored. It gives "" when the
    // value is ".." or climbs with "../", when the text is cut short, or when there is no
    // installdir.
    const std::vector<std::pair<const char*, const char*>> manifests{
        {"\"AppState\" { \"appid\" \"7940\" \"installdir\" \"Call of Duty 4\" }", "Call of Duty 4"},
        {"\"appstate\" { \"InstallDir\" \"CoD4\" \"UserConfig\" { \"installdir\" \"x\" } }", "CoD4"},
        {"\"AppState\" { \"installdir\" \"..\" }", ""},
        {"\"AppState\" { \"installdir\" \"../../etc\" }", ""},
        {"\"AppState\" { \"installdir\" \"CoD4\"", ""}, // cut short
        {"\"AppState\" { \"name\" \"CoD4\" }", ""},
    };
    for (const auto& [text, folder] : manifests)
        EXPECT_EQ(ParseAppInstallDir(text), folder) << text;
}

TEST_F(PlayersHome, EveryGameFoundIsImportedIntoTheFolderTheBrowserReads)
{
    cRegistry registry(
        std::make_shared<WineRegistryBackend>(QFile::encodeName(defaultPrefix()).toStdString()));
    // Runs the search and the import in this process. No arguments are passed, so every game found
    // is imported.
    const LevelshotsRun run = RunLevelshots({}, places(registry));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.levelshots, userLevelshots());
    EXPECT_TRUE(run.made);
    ASSERT_EQ(run.games.size(), 4u);
    // CoD1 and UO share a game folder: UO, first in the game table, writes the pictures of
    // both its own and CoD1's archives, and CoD1 then keeps them.
    const std::vector<std::pair<int, int>> writtenAndKept{{1, 0}, {2, 0}, {0, 1}, {1, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(run.games[i].import.written, writtenAndKept[i].first) << i;
        EXPECT_EQ(run.games[i].import.kept, writtenAndKept[i].second) << i;
    }
    expectPictures();
    // One line names the pictures folder, then one line follows per game, five in all. A game's
    // line carries its name, where it was found, and its written, kept and skipped counts.
    const std::vector<std::string> lines = ReportLines(run);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("Obrázky map: " + userLevelshots().toStdString()), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("CoD4:MW (registr: "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("zapsáno 1, ponecháno 0, přeskočeno 0"), std::string::npos) << lines[1];

    // A second run keeps what the first wrote.
    const LevelshotsRun again = RunLevelshots({}, places(registry));
    ASSERT_EQ(again.games.size(), 4u);
    // On the second run nothing is written. Each game keeps what it wrote or kept before:
    // max(1,0)=1 for CoD4, max(2,0)=2 for UO, max(0,1)=1 for CoD1.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(again.games[i].import.written, 0) << i;
        EXPECT_EQ(again.games[i].import.kept, std::max(writtenAndKept[i].first, writtenAndKept[i].second))
            << i;
    }
}

// Runs the built program as a child with homeVariables and checks its stdout. CoD4 and CoD2 each
// report one picture written, hence the count of 2, and UO reports two. The pictures must land in
// the same folder as in the in-process run.
TEST_F(PlayersHome, TheProgramImportsTheInstalledGames)
{
    const ProgramRun run = RunLevelshotsProgram({}, homeVariables());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CoD2 (registr: "))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CoD1 (Lutris: "))) << run.out.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("zapsáno 1, ponecháno 0, přeskočeno 0")), 2)
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CoD:UO (Lutris: ")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("zapsáno 2, ponecháno 0, přeskočeno 0")))
        << run.out.toStdString();
    expectPictures();
}

} // namespace
} // namespace zorvek
