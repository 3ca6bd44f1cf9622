// The levelshots folder that the import writes: the one the browser reads next. Installed
// layouts of the test's own (a program folder "bin" beside "share/zorvek/levelshots"), the
// package's folder made read-only by a bind mount in the process's private mount namespace.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/DataFolders.h"
#include "pictures/LevelshotsFolder.h"
#include "private-network/PrivateNamespaces.h"

namespace zorvek {
namespace {

class LevelshotsFolderChoice : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        m_environment.dataHome = m_dir.filePath(QStringLiteral("data"));
    }

    QString programFolder() const { return m_dir.filePath(QStringLiteral("usr/bin")); }
    QString beside() const { return m_dir.filePath(QStringLiteral("usr/bin/levelshots")); }
    QString installed() const { return m_dir.filePath(QStringLiteral("usr/share/zorvek/levelshots")); }
    QString user() const { return m_dir.filePath(QStringLiteral("data/zorvek/levelshots")); }

    // The folder made read-only for the rest of the test; false (and the test skipped) where
    // the process has no private mount namespace.
    bool makeReadOnly(const QString& folder)
    {
        if (!PrivateNamespacesEntered()) {
            m_skipped = PrivateNamespacesProblem();
            return false;
        }
        std::string problem;
        const bool mounted = m_mount.mount(folder, folder, true, &problem);
        EXPECT_TRUE(mounted) << problem;
        return mounted;
    }

    LevelshotsChoice choose() const { return ChooseLevelshotsFolder(programFolder(), m_environment); }

    QTemporaryDir m_dir;
    DataEnvironment m_environment;
    ScopedBindMount m_mount;
    std::string m_skipped;
};

TEST_F(LevelshotsFolderChoice, AWritableFolderThatTheBrowserReadsFirstIsUsed)
{
    // The portable layout (and a build folder): beside the program.
    ASSERT_TRUE(QDir().mkpath(beside()));
    ASSERT_TRUE(QDir().mkpath(user()));
    LevelshotsChoice choice = choose();
    EXPECT_EQ(choice.folder, beside());
    EXPECT_FALSE(choice.made);
    EXPECT_EQ(FindLevelshotsFolder(programFolder(), m_environment), choice.folder);

    // Without it, the user's own that exists.
    ASSERT_TRUE(QDir(beside()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(installed()));
    choice = choose();
    EXPECT_EQ(choice.folder, user());
    EXPECT_FALSE(choice.made);

    // The installed folder is never written, even where it could be (an installer running the
    // import with its rights): the user's own is made before it.
    ASSERT_TRUE(QDir(user()).removeRecursively());
    ASSERT_TRUE(CanWriteFolder(installed()));
    choice = choose();
    EXPECT_EQ(choice.folder, user());
    EXPECT_TRUE(choice.made);
    EXPECT_EQ(QDir(installed()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(LevelshotsFolderChoice, WithoutAnyTheUsersOwnIsMadeWithEveryGameFolder)
{
    const LevelshotsChoice choice = choose();
    EXPECT_EQ(choice.folder, user());
    EXPECT_TRUE(choice.made);
    for (const char* game : {"cod4", "codwaw", "cod2", "cod1-coduo"})
        EXPECT_TRUE(QFileInfo(user() + QLatin1Char('/') + QLatin1String(game)).isDir()) << game;
    EXPECT_EQ(FindLevelshotsFolder(programFolder(), m_environment), user());
}

TEST_F(LevelshotsFolderChoice, TheReadOnlyPackageFolderStaysAndTheUsersOwnComesBeforeIt)
{
    ASSERT_TRUE(QDir().mkpath(installed() + QStringLiteral("/cod4")));
    if (!makeReadOnly(installed()))
        GTEST_SKIP() << m_skipped;
    EXPECT_FALSE(CanWriteFolder(installed()));
    const LevelshotsChoice choice = choose();
    EXPECT_EQ(choice.folder, user());
    EXPECT_TRUE(choice.made);
    // The browser now reads the user's folder; the package's is as it was.
    EXPECT_EQ(FindLevelshotsFolder(programFolder(), m_environment), user());
    EXPECT_EQ(QDir(installed()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("cod4")});
}

TEST_F(LevelshotsFolderChoice, AReadOnlyFolderThatTheBrowserReadsFirstIsAProblem)
{
    // The browser reads the folder beside the program before the user's: writing the user's
    // would change nothing that the browser shows.
    ASSERT_TRUE(QDir().mkpath(beside()));
    if (!makeReadOnly(beside()))
        GTEST_SKIP() << m_skipped;
    const LevelshotsChoice choice = choose();
    EXPECT_TRUE(choice.folder.isEmpty());
    EXPECT_NE(choice.problem.find("nelze zapisovat"), std::string::npos) << choice.problem;
    EXPECT_FALSE(QFileInfo(user()).exists());
}

TEST_F(LevelshotsFolderChoice, WithoutAUserFolderAReadOnlyPackageFolderIsAProblem)
{
    m_environment = {};
    ASSERT_TRUE(QDir().mkpath(installed()));
    if (!makeReadOnly(installed()))
        GTEST_SKIP() << m_skipped;
    const LevelshotsChoice choice = choose();
    EXPECT_TRUE(choice.folder.isEmpty());
    EXPECT_FALSE(choice.problem.empty());
}

TEST_F(LevelshotsFolderChoice, AGameFolderOnAReadOnlyDiskIsNamed)
{
    ASSERT_TRUE(QDir().mkpath(beside()));
    if (!makeReadOnly(beside()))
        GTEST_SKIP() << m_skipped;
    GameFolderWriter writer;
    std::string problem;
    EXPECT_FALSE(writer.open(beside(), QStringLiteral("cod4"), problem));
    EXPECT_NE(problem.find("nelze vytvořit"), std::string::npos) << problem;
}

} // namespace
} // namespace zorvek
