// zorvek-levelshots as a player runs it: a home folder with CoD4 and CoD2 installed in the
// default Wine prefix and CoD1 with UO in a Lutris prefix, found the way a join finds them;
// the program in child processes, its window offscreen, and the browser showing the picture
// imported for the selected server's map.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/GameKeys.h"
#include "common/GameTable.h"
#include "launch/SteamLibraries.h"
#include "levelshots-app/LevelshotsRun.h"
#include "levelshots-app/LevelshotsWindow.h"
#include "pictures/InstalledGames.h"
#include "pictures/PictureFiles.h"
#include "registry/WineRegistryBackend.h"
#include "registry/cRegistry.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/TestGameHome.h"

namespace zorvek {
namespace {

using namespace fixtures;

const QColor kCod4Left(200, 0, 0);
const QColor kCod2Left(0, 0, 200);
const QColor kUoLeft(0, 160, 0);
const QColor kRightSide(230, 230, 230);

bool ShowsLeft(const QString& path, const QColor& left)
{
    QImage picture;
    return picture.load(path, "JPG") && picture.size() == QSize(150, 80) &&
           Near(picture.pixelColor(20, 40), left) && Near(picture.pixelColor(130, 40), kRightSide);
}

// The player's home: CoD4 in "C:\Games\CoD4" and CoD2 in "C:\Program Files\Activision\Call of
// Duty 2" of ~/.wine; CoD1 and UO in one folder of a Lutris prefix, UO's "uo" beside "Main".
class PlayersHome : public testing::Test
{
protected:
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

        const QString wineC = m_home.prefix(QStringLiteral(".wine")).driveC();
        const QString lutrisC = m_home.prefix(QStringLiteral("Games/cod")).driveC();
        ASSERT_TRUE(MakeArchive(
            wineC + QStringLiteral("/Games/CoD4/main/iw_03.iwd"),
            {{"images/loadscreen_mp_crash.iwi", Iwi(Regions(256, kCod4Left, kRightSide), Pixels::Dxt5)}}));
        ASSERT_TRUE(
            MakeArchive(wineC + QStringLiteral("/Program Files/Activision/Call of Duty 2/main/iw_07.iwd"),
                        {{"images/loadscreen_mp_toujane.iwi",
                          Iwi(Regions(256, kCod2Left, kRightSide), Pixels::Dxt1, 5)}}));
        ASSERT_TRUE(MakeArchive(
            lutrisC + QStringLiteral("/Games/Call of Duty/Main/localized_english_pak1.pk3"),
            {{"levelshots/mp_carentan.dds", Dds(Regions(256, kCod2Left, kRightSide), Pixels::Dxt1)}}));
        ASSERT_TRUE(MakeArchive(
            lutrisC + QStringLiteral("/Games/Call of Duty/uo/localized_english_pakuo00.pk3"),
            {{"levelshots/mp_arnhem.dds", Dds(Regions(256, kUoLeft, kRightSide), Pixels::Dxt1)}}));
    }

    QString defaultPrefix() const { return m_home.filePath(QStringLiteral(".wine")); }
    QString userLevelshots() const { return m_data.filePath(QStringLiteral("zorvek/levelshots")); }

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

    void expectPictures() const
    {
        EXPECT_TRUE(ShowsLeft(userLevelshots() + QStringLiteral("/cod4/mp_crash.jpg"), kCod4Left));
        EXPECT_TRUE(ShowsLeft(userLevelshots() + QStringLiteral("/cod2/mp_toujane.jpg"), kCod2Left));
        EXPECT_TRUE(ShowsLeft(userLevelshots() + QStringLiteral("/cod1-coduo/mp_carentan.jpg"), kCod2Left));
        EXPECT_TRUE(ShowsLeft(userLevelshots() + QStringLiteral("/cod1-coduo/mp_arnhem.jpg"), kUoLeft));
    }

    TestGameHome m_home;
    QTemporaryDir m_data; // XDG_DATA_HOME
};

TEST_F(PlayersHome, TheGamesAreFoundWhereAJoinFindsThem)
{
    cRegistry registry(
        std::make_shared<WineRegistryBackend>(QFile::encodeName(defaultPrefix()).toStdString()));
    const std::vector<InstalledGame> games = FindInstalledGames(registry, m_home.path(), defaultPrefix());
    ASSERT_EQ(games.size(), 4u);
    // In the order of the game table: CoD4, UO, CoD1, CoD2.
    EXPECT_EQ(games[0].game, GameOfKey("cod4"));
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
    const std::vector<std::string> lines = ReportLines(run);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("Obrázky map: " + userLevelshots().toStdString()), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("CoD4:MW (registr: "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("zapsáno 1, ponecháno 0, přeskočeno 0"), std::string::npos) << lines[1];

    // A second run keeps what the first wrote.
    const LevelshotsRun again = RunLevelshots({}, places(registry));
    ASSERT_EQ(again.games.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(again.games[i].import.written, 0) << i;
        EXPECT_EQ(again.games[i].import.kept, std::max(writtenAndKept[i].first, writtenAndKept[i].second))
            << i;
    }
}

// Runs zorvek-levelshots with the home and data folders of the test; its output as text.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun RunProgram(const QStringList& args, const QString& home, const QString& dataHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.remove(QStringLiteral("WINEPREFIX"));
    process.setProcessEnvironment(environment);
    process.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../" ZORVEK_LEVELSHOTS_PROGRAM), args);
    ProgramRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return run;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

TEST_F(PlayersHome, TheProgramImportsTheInstalledGames)
{
    const ProgramRun run = RunProgram({}, m_home.path(), m_data.path());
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

TEST_F(PlayersHome, TheProgramReadsOneGamesFolderGivenToIt)
{
    const QString folder = m_home.prefix(QStringLiteral(".wine")).driveC() + QStringLiteral("/Games/CoD4");
    const ProgramRun run =
        RunProgram({QStringLiteral("--from"), folder, QStringLiteral("--game"), QStringLiteral("cod4")},
                   QStringLiteral("/nonexistent"), m_data.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CoD4:MW (--from: ") + folder)) << run.out.toStdString();
    EXPECT_TRUE(ShowsLeft(userLevelshots() + QStringLiteral("/cod4/mp_crash.jpg"), kCod4Left));
    EXPECT_FALSE(QFileInfo(userLevelshots() + QStringLiteral("/cod2/mp_toujane.jpg")).exists());
}

TEST(LevelshotsProgram, ExitCodesTellWrongArgumentsAndNoGame)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const std::vector<std::pair<QStringList, const char*>> wrong{
        {{QStringLiteral("--frob")}, "neznámý argument"},
        {{QStringLiteral("--from")}, "potřebuje hodnotu"},
        {{QStringLiteral("--from"), empty.path()}, "patří k sobě"},
        {{QStringLiteral("--game"), QStringLiteral("cod4")}, "patří k sobě"},
        {{QStringLiteral("--from"), empty.path(), QStringLiteral("--game"), QStringLiteral("cod5")},
         "neznámá hra"},
    };
    for (const auto& [args, words] : wrong) {
        const ProgramRun run = RunProgram(args, empty.path(), empty.path());
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(words))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Použití: zorvek-levelshots"))) << run.err.toStdString();
    }
    const ProgramRun help = RunProgram({QStringLiteral("--help")}, empty.path(), empty.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--replace"))) << help.out.toStdString();

    // A folder given that is not there: nothing made.
    const ProgramRun missing =
        RunProgram({QStringLiteral("--from"), empty.filePath(QStringLiteral("nowhere")),
                    QStringLiteral("--game"), QStringLiteral("cod2")},
                   empty.path(), empty.filePath(QStringLiteral("data")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("neexistuje"))) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo(empty.filePath(QStringLiteral("data"))).exists());

    // A home without games: nothing found, nothing made.
    const ProgramRun none = RunProgram({}, empty.path(), empty.filePath(QStringLiteral("data")));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("žádná nainstalovaná hra"))) << none.err.toStdString();
    EXPECT_FALSE(QFileInfo(empty.filePath(QStringLiteral("data"))).exists());
}

TEST_F(PlayersHome, TheWindowShowsProgressAndALinePerGame)
{
    cRegistry registry(
        std::make_shared<WineRegistryBackend>(QFile::encodeName(defaultPrefix()).toStdString()));
    LevelshotsWindow window({}, places(registry));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.windowIcon().isNull());
    auto* close = window.findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isEnabled());
    QSignalSpy finished(&window, &LevelshotsWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(window.status(), 0);
    EXPECT_TRUE(close->isEnabled());
    auto* bar = window.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), bar->maximum());
    auto* lines = window.findChild<QPlainTextEdit*>();
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->isVisible());
    const QString text = lines->toPlainText();
    EXPECT_EQ(text.count(QLatin1Char('\n')), 5) << text.toStdString(); // the folder, then a line per game
    EXPECT_EQ(text.count(QStringLiteral("zapsáno 1,")), 2) << text.toStdString();
    expectPictures();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The browser against a list host and a CoD4 server on mp_crash, after an import from a CoD4
// folder into the user's folder: the selected server's row shows the imported picture.
class BrowserAfterImport : public test::MainWindowFixture
{
};

TEST_F(BrowserAfterImport, ShowsTheImportedPictureOfTheSelectedServersMap)
{
    QTemporaryDir game;
    QTemporaryDir data;
    ASSERT_TRUE(game.isValid() && data.isValid());
    ASSERT_TRUE(MakeArchive(
        game.filePath(QStringLiteral("main/iw_03.iwd")),
        {{"images/loadscreen_mp_crash.iwi", Iwi(Regions(256, kCod4Left, kRightSide), Pixels::Dxt1)}}));
    LevelshotsOptions importOptions;
    importOptions.from = game.path();
    importOptions.game = GameOfKey("cod4");
    LevelshotsPlaces where;
    where.programFolder = folder.path(); // the browser's folder, without a levelshots folder
    where.environment.dataHome = data.path();
    const LevelshotsRun run = RunLevelshots(importOptions, where);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.games.size(), 1u);
    ASSERT_EQ(run.games[0].import.written, 1);

    EmulatedGameServer* server = addServer(); // on mp_crash
    serveGame(GameOfKey("cod4"), {server});
    frmMain::Options o = options();
    o.environment.dataHome = data.path();
    window = std::make_unique<frmMain>(o);
    window->Form_Load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test::tabGames(*window)->setCurrentIndex(GameOfKey("cod4") - 1);
    test::listServers(*window)->setCurrentItem(test::listServers(*window)->topLevelItem(0));
    window->SendQueryOne(1);
    ASSERT_TRUE(waitForReplies({1}));
    EXPECT_EQ(window->levelshotPath(), data.filePath(QStringLiteral("zorvek/levelshots/cod4/mp_crash.jpg")));
    const QImage shown = test::imgLevelshot(*window)->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(150, 80));
    EXPECT_TRUE(Near(shown.pixelColor(20, 40), kCod4Left)) << shown.pixelColor(20, 40).name().toStdString();
    EXPECT_TRUE(Near(shown.pixelColor(130, 40), kRightSide));
}

} // namespace
} // namespace zorvek
