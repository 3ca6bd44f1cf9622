// zorvek-levelshots as a program: in child processes (a game's folder given, the exit codes),
// its window offscreen, and the browser showing the picture imported for the selected server's
// map. Its search for installed games: InstalledGamesTest (Linux), Win32GamesTest (Windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/GameKeys.h"
#include "levelshots-app/LevelshotsRun.h"
#include "levelshots-app/LevelshotsWindow.h"
#include "pictures/PictureFiles.h"
#include "support/Controls.h"
#include "support/MainWindowFixture.h"

#ifndef Q_OS_WIN
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zip.h>

#include "private-network/PrivateNamespaces.h"
#endif

namespace zorvek {
namespace {

using namespace fixtures;

// The user's own levelshots folder below a data folder given as XDG_DATA_HOME and LOCALAPPDATA.
QString userLevelshots(const QString& data)
{
#ifdef Q_OS_WIN
    return data + QStringLiteral("/Zorvek/levelshots");
#else
    return data + QStringLiteral("/zorvek/levelshots");
#endif
}

// The variables that name the user's data folder, with no home that holds games.
std::vector<std::pair<QString, QString>> dataVariables(const QString& data)
{
    return {{QStringLiteral("XDG_DATA_HOME"), data},
            {QStringLiteral("LOCALAPPDATA"), QDir::toNativeSeparators(data)},
            {QStringLiteral("HOME"), data},
            {QStringLiteral("WINEPREFIX"), QString()}};
}

// A CoD4 folder whose one archive holds the loading picture of mp_crash.
bool MakeCod4WithOnePicture(const QTemporaryDir& game)
{
    return MakeArchive(
        game.filePath(QStringLiteral("main/iw_03.iwd")),
        {{"images/loadscreen_mp_crash.iwi", Iwi(Regions(256, kCod4Left, kRightSide), Pixels::Dxt5)}});
}

// The program on that folder as CoD4, writing below the data folder.
ProgramRun ImportCod4(const QTemporaryDir& game, const QTemporaryDir& data, QStringList before = {})
{
    before << QStringLiteral("--from") << game.path() << QStringLiteral("--game") << QStringLiteral("cod4");
    return RunLevelshotsProgram(before, dataVariables(data.path()));
}

TEST(LevelshotsProgram, ReadsOneGamesFolderGivenToIt)
{
    QTemporaryDir game;
    QTemporaryDir data;
    ASSERT_TRUE(game.isValid() && data.isValid());
    ASSERT_TRUE(MakeCod4WithOnePicture(game));
    const ProgramRun run = ImportCod4(game, data);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CoD4:MW (--from: ") + QDir::toNativeSeparators(game.path())))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("zapsáno 1, ponecháno 0, přeskočeno 0")))
        << run.out.toStdString();
    EXPECT_TRUE(ShowsSides(userLevelshots(data.path()) + QStringLiteral("/cod4/mp_crash.jpg"), kCod4Left,
                           kRightSide));

    // Again: the picture is kept; with --replace written anew.
    EXPECT_TRUE(ImportCod4(game, data).out.contains(QStringLiteral("zapsáno 0, ponecháno 1")));
    EXPECT_TRUE(ImportCod4(game, data, {QStringLiteral("--replace")})
                    .out.contains(QStringLiteral("zapsáno 1, ponecháno 0")));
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
        const ProgramRun run = RunLevelshotsProgram(args, dataVariables(empty.path()));
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(words))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Použití: zorvek-levelshots"))) << run.err.toStdString();
    }
    const ProgramRun help = RunLevelshotsProgram({QStringLiteral("--help")}, dataVariables(empty.path()));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--replace"))) << help.out.toStdString();

    // A folder given that is not there: nothing made.
    const ProgramRun missing =
        RunLevelshotsProgram({QStringLiteral("--from"), empty.filePath(QStringLiteral("nowhere")),
                              QStringLiteral("--game"), QStringLiteral("cod2")},
                             dataVariables(empty.filePath(QStringLiteral("data"))));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("neexistuje"))) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo(empty.filePath(QStringLiteral("data"))).exists());

    // A home without games: nothing found, nothing made.
    const ProgramRun none = RunLevelshotsProgram({}, dataVariables(empty.filePath(QStringLiteral("data"))));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("žádná nainstalovaná hra"))) << none.err.toStdString();
    EXPECT_FALSE(QFileInfo(empty.filePath(QStringLiteral("data"))).exists());
}

#ifndef Q_OS_WIN
// A system without libzip (neither soname): the program still runs, and passes over every
// archive with the reason. In the test's private mount namespace, every libzip.so.N file of the
// folder the test's own libzip came from is covered by an empty file, for the child only (the
// test process has its copy mapped already).
TEST(LevelshotsProgram, WithoutLibzipEveryArchiveIsPassedOverWithTheReason)
{
    if (!PrivateNamespacesEntered())
        GTEST_SKIP() << "no private mount namespace to hide libzip in: " << PrivateNamespacesProblem();
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&zip_open), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const QDir libraries =
        QFileInfo(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath()).dir();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString empty = scratch.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    std::vector<std::unique_ptr<ScopedBindMount>> hidden;
    for (const QFileInfo& file : libraries.entryInfoList({QStringLiteral("libzip.so.*")}, QDir::Files)) {
        if (file.isSymLink())
            continue;
        hidden.push_back(std::make_unique<ScopedBindMount>());
        std::string problem;
        ASSERT_TRUE(hidden.back()->mount(empty, file.filePath(), true, &problem)) << problem;
    }
    ASSERT_FALSE(hidden.empty()) << "no libzip.so.N file in " << libraries.path().toStdString();

    QTemporaryDir game;
    QTemporaryDir data;
    ASSERT_TRUE(game.isValid() && data.isValid());
    ASSERT_TRUE(MakeCod4WithOnePicture(game));
    const ProgramRun run = ImportCod4(game, data);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("zapsáno 0"))) << run.out.toStdString();
    EXPECT_TRUE((run.out + run.err).contains(QStringLiteral("knihovna libzip (libzip5 nebo libzip4) chybí")))
        << run.out.toStdString() << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(userLevelshots(data.path()) + QStringLiteral("/cod4/mp_crash.jpg")));
}

// An IWI file of one level of zero bytes.
std::string ZeroIwi(Pixels pixels, int width, int height, std::size_t bytes)
{
    return IwiFile(pixels, width, height, {std::string(bytes, '\0')});
}

// AddressSanitizer keeps shadow memory and a quarantine of freed blocks: its builds use more
// memory by design, and the bound is not theirs.
#if defined(__SANITIZE_ADDRESS__)
#define ZORVEK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVEK_ADDRESS_SANITIZER 1
#endif
#endif

TEST(LevelshotsProgram, MemoryStaysBoundedWhateverTheArchivesHold)
{
#ifdef ZORVEK_ADDRESS_SANITIZER
    GTEST_SKIP()
        << "built with AddressSanitizer, whose shadow and quarantine memory the bound does not count";
#endif
    // The largest pictures read: DXT5 of 4096 x 4096 (16 MB), BGRA of 4096 x 4095 (just under
    // 64 MB), and an entry over 64 MB that is never read; zeros, so the archive stays small.
    QTemporaryDir game;
    QTemporaryDir data;
    ASSERT_TRUE(game.isValid() && data.isValid());
    ASSERT_TRUE(
        MakeArchive(game.filePath(QStringLiteral("main/iw_00.iwd")),
                    {{"images/loadscreen_mp_dxt.iwi", ZeroIwi(Pixels::Dxt5, 4096, 4096, 4096u * 4096u)},
                     {"images/loadscreen_mp_bgra.iwi", ZeroIwi(Pixels::Bgra, 4096, 4095, 4096u * 4095u * 4u)},
                     {"images/loadscreen_mp_huge.iwi", std::string(64u * 1024u * 1024u + 1u, '\0')}}));
    // Started with fork and exec and waited for with wait4, which gives this child's own peak
    // resident memory. (posix_spawn would lend the child this process's memory until the exec,
    // and the child's peak would start at this process's.)
    const std::string program = LevelshotsProgramPath().toStdString();
    const std::string from = game.path().toStdString();
    const std::string output = data.filePath(QStringLiteral("output.txt")).toStdString();
    std::vector<std::string> arguments{program, "--from", from, "--game", "cod4"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string dataHome = "XDG_DATA_HOME=" + data.path().toStdString();
    std::vector<char*> envp{dataHome.data(), nullptr};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only what may be called between fork and exec.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 1) < 0)
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QFile outputFile(QString::fromStdString(output));
    ASSERT_TRUE(outputFile.open(QIODevice::ReadOnly));
    const QString out = QString::fromUtf8(outputFile.readAll());
    EXPECT_TRUE(out.contains(QStringLiteral("zapsáno 2, ponecháno 0, přeskočeno 1"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("víc než 64 MB"))) << out.toStdString();
    EXPECT_LT(usage.ru_maxrss, 200 * 1024) << usage.ru_maxrss / 1024 << " MB";
    std::printf("peak memory of the import: %ld MB\n", usage.ru_maxrss / 1024);
}
#endif

TEST(LevelshotsWindowTest, ShowsProgressAndALinePerGame)
{
    QTemporaryDir game;
    QTemporaryDir data;
    ASSERT_TRUE(game.isValid() && data.isValid());
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 6; ++i)
        entries.push_back({"images/loadscreen_mp_map" + std::to_string(i) + ".iwi",
                           Iwi(Regions(64, kCod2Left, kRightSide), Pixels::Dxt1, 5)});
    entries.push_back({"images/loadscreen_mp_bad.iwi", "not a texture"});
    ASSERT_TRUE(MakeArchive(game.filePath(QStringLiteral("main/iw_00.iwd")), entries));
    LevelshotsOptions options;
    options.from = game.path();
    options.game = GameOfKey("cod2");
    LevelshotsPlaces places;
    places.environment.dataHome = data.path();
    places.environment.localAppData = data.path();

    LevelshotsWindow window(options, places);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.windowIcon().isNull());
    auto* close = window.findChild<QPushButton*>();
    auto* bar = window.findChild<QProgressBar*>();
    auto* lines = window.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(close && bar && lines);
    EXPECT_FALSE(close->isEnabled());
    std::vector<int> values;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { values.push_back(value); });
    QSignalSpy finished(&window, &LevelshotsWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(window.status(), 0);
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(bar->value(), bar->maximum());
    // The bar went up picture by picture, never back.
    EXPECT_GE(values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(lines->isVisible());
    const QString text = lines->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("CoD2 (--from: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("zapsáno 6, ponecháno 0, přeskočeno 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("mp_bad"))) << text.toStdString();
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
    where.environment.localAppData = data.path();
    const LevelshotsRun run = RunLevelshots(importOptions, where);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.games.size(), 1u);
    ASSERT_EQ(run.games[0].import.written, 1);

    EmulatedGameServer* server = addServer(); // on mp_crash
    serveGame(GameOfKey("cod4"), {server});
    frmMain::Options o = options();
    o.environment.dataHome = data.path();
    o.environment.localAppData = data.path();
    window = std::make_unique<frmMain>(o);
    window->Form_Load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test::tabGames(*window)->setCurrentIndex(GameOfKey("cod4") - 1);
    test::listServers(*window)->setCurrentItem(test::listServers(*window)->topLevelItem(0));
    window->SendQueryOne(1);
    ASSERT_TRUE(waitForReplies({1}));
    EXPECT_EQ(QDir::fromNativeSeparators(window->levelshotPath()),
              userLevelshots(data.path()) + QStringLiteral("/cod4/mp_crash.jpg"));
    const QImage shown = test::imgLevelshot(*window)->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(150, 80));
    EXPECT_TRUE(Near(shown.pixelColor(20, 40), kCod4Left)) << shown.pixelColor(20, 40).name().toStdString();
    EXPECT_TRUE(Near(shown.pixelColor(130, 40), kRightSide));
}

} // namespace
} // namespace zorvek
