// zorvek-levelshots on Windows: the games found by their "InstallPath" in the registry's 32-bit
// view, where their installers write it (under Wine, the prefix's own registry, written by
// reg.exe), imported into the user's folder below %LOCALAPPDATA%; in the process and as the
// program.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "common/GameKeys.h"
#include "common/GameTable.h"
#include "levelshots-app/LevelshotsRun.h"
#include "pictures/PictureFiles.h"
#include "registry/SystemRegistry.h"
#include "registry/cRegistry.h"

namespace zorvek {
namespace {

using namespace fixtures;

QString RegistryKey(int game)
{
    const std::string_view key = Game(game).RegistryKey;
    return QStringLiteral("HKLM\\") + QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// True only when reg finishes within 60 s with a normal exit and code 0. A reg that never starts
// also gives false.
bool RunReg(const QStringList& arguments)
{
    QProcess reg;
    reg.start(QStringLiteral("reg"), arguments);
    return reg.waitForFinished(60000) && reg.exitStatus() == QProcess::NormalExit && reg.exitCode() == 0;
}

// Each test gets two fresh temporary folders. m_games holds the games' archives, and m_data is
// passed as LOCALAPPDATA.
class Win32Games : public testing::Test
{
protected:
    void SetUp() override
    {
        // Deletes any InstallPath left from earlier runs, so only the two written below can be
        // found.
        ASSERT_TRUE(m_games.isValid() && m_data.isValid());
        removeInstallPaths();
        // CoD4 under a folder with a blank, as under Program Files; CoD2 in the 32-bit view too.
        const QString cod4 = m_games.filePath(QStringLiteral("Call of Duty 4"));
        const QString cod2 = m_games.filePath(QStringLiteral("CoD2"));
        // CoD4's archive uses lower-case folder and file names, and CoD2's uses upper-case ones.
        // Each holds one IWI file.
        ASSERT_TRUE(MakeArchive(
            cod4 + QStringLiteral("/main/iw_03.iwd"),
            {{"images/loadscreen_mp_crash.iwi", Iwi(Regions(256, kCod4Left, kRightSide), Pixels::Dxt5)}}));
        ASSERT_TRUE(MakeArchive(cod2 + QStringLiteral("/Main/IW_07.IWD"),
                                {{"images/loadscreen_mp_toujane.iwi",
                                  Iwi(Regions(256, kCod2Left, kRightSide), Pixels::Dxt1, 5)}}));
        // The install paths are written only after the archives exist. writeInstallPath puts them
        // in the 32-bit view.
        ASSERT_TRUE(writeInstallPath(GameOfKey("cod4"), cod4));
        ASSERT_TRUE(writeInstallPath(GameOfKey("cod2"), cod2));
    }

    void TearDown() override { removeInstallPaths(); }

    bool writeInstallPath(int game, const QString& folder)
    {
        // /f overwrites without a prompt, and /reg:32 selects the 32-bit view. The folder is given
        // with native separators.
        return RunReg({QStringLiteral("add"), RegistryKey(game), QStringLiteral("/v"),
                       QStringLiteral("InstallPath"), QStringLiteral("/t"), QStringLiteral("REG_SZ"),
                       QStringLiteral("/d"), QDir::toNativeSeparators(folder), QStringLiteral("/f"),
                       QStringLiteral("/reg:32")});
    }

    void removeInstallPaths()
    {
        for (const char* key : {"cod4", "cod2"}) {
            // Deletes the key from both views. A delete of a missing key fails, and that result is
            // ignored.
            for (int view : {32, 64})
                RunReg({QStringLiteral("delete"), RegistryKey(GameOfKey(key)), QStringLiteral("/f"),
                        QStringLiteral("/reg:%1").arg(view)});
        }
    }

    // The folder that the import is expected to create under LOCALAPPDATA.
    QString userLevelshots() const { return m_data.path() + QStringLiteral("/Zorvek/levelshots"); }

    void expectPictures() const
    {
        EXPECT_TRUE(
            ShowsSides(userLevelshots() + QStringLiteral("/cod4/mp_crash.jpg"), kCod4Left, kRightSide));
        EXPECT_TRUE(
            ShowsSides(userLevelshots() + QStringLiteral("/cod2/mp_toujane.jpg"), kCod2Left, kRightSide));
    }

    QTemporaryDir m_games;
    QTemporaryDir m_data; // LOCALAPPDATA
};

TEST_F(Win32Games, TheGamesOfTheRegistryAreImportedIntoTheUsersFolder)
{
    // Runs the import inside this process against the system registry. It checks that CoD4 comes
    // before CoD2 and that each game writes exactly one picture.
    cRegistry registry(MakeSystemRegistryBackend());
    LevelshotsPlaces places;
    places.programFolder = m_games.filePath(QStringLiteral("program")); // no levelshots folder beside it
    places.environment.localAppData = QDir::toNativeSeparators(m_data.path());
    places.registry = &registry;
    const LevelshotsRun run = RunLevelshots({}, places);
    EXPECT_EQ(run.status, 0) << run.problem;
    EXPECT_TRUE(run.made);
    EXPECT_EQ(QDir::fromNativeSeparators(run.levelshots), userLevelshots());
    ASSERT_EQ(run.games.size(), 2u);
    EXPECT_EQ(run.games[0].import.game, GameOfKey("cod4"));
    EXPECT_EQ(run.games[0].place, QStringLiteral("registr"));
    EXPECT_EQ(run.games[1].import.game, GameOfKey("cod2"));
    for (const GameRun& game : run.games)
        EXPECT_EQ(game.import.written, 1) << game.import.problem;
    expectPictures();
}

TEST_F(Win32Games, TheProgramFindsAndImportsThem)
{
    const ProgramRun run =
        RunLevelshotsProgram({}, {{QStringLiteral("LOCALAPPDATA"), QDir::toNativeSeparators(m_data.path())}});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CoD4:MW (registr: "))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CoD2 (registr: "))) << run.out.toStdString();
    // The same summary text must appear exactly twice, once for each game.
    EXPECT_EQ(run.out.count(QStringLiteral("zapsáno 1, ponecháno 0, přeskočeno 0")), 2)
        << run.out.toStdString();
    expectPictures();
}

} // namespace
} // namespace zorvek
