// The picture entries of the games' archives: real ZIP archives made here with libzip, read
// through their central directories.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "pictures/GameArchives.h"
#include "pictures/PictureFiles.h"

namespace zorvek {
namespace {

using fixtures::MakeArchive;

// MapOfEntry knows two forms: "levelshots/<map>.dds" and "images/loadscreen_<map>.iwi". It ignores
// case in the folder, the prefix and the extension, and lower-cases the map it returns. The entry
// must sit directly in that folder and the map must start with "mp_". Anything else gives "". So
// "loadscreen_mp_.iwi" yields "mp_", while "levelshots/.dds" has no name and yields "".
TEST(GameArchives, MapsOfPictureEntries)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"levelshots/mp_crash.dds", "mp_crash"},
        {"LevelShots/MP_Carentan.DDS", "mp_carentan"},
        {"images/loadscreen_mp_backlot.iwi", "mp_backlot"},
        {"IMAGES/LOADSCREEN_MP_Strike.IWI", "mp_strike"},
        {"levelshots/carentan.dds", ""},        // not a multiplayer map
        {"images/loadscreen_mp_crash.dds", ""}, // not the form of either game
        {"levelshots/mp_crash.jpg", ""},
        {"levelshots/sub/mp_crash.dds", ""}, // in another folder
        {"maps/levelshots/mp_crash.dds", ""},
        {"images/loadscreen_mp_.iwi", "mp_"},
        {"levelshots/.dds", ""},
    };
    for (const auto& [entry, map] : cases)
        EXPECT_EQ(MapOfEntry(entry), map) << entry;
}

// When two archives hold the same map, the entry from the archive whose file name sorts last,
// compared without case, is kept. Here "IW_13" beats "iw_01", although in plain byte order 'I'
// sorts before 'i'.
TEST(GameArchives, TheArchiveWhoseNameSortsLastWins)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("iw_01.iwd"));
    const QString patch = dir.filePath(QStringLiteral("IW_13.iwd"));
    const QString other = dir.filePath(QStringLiteral("iw_07.iwd"));
    ASSERT_TRUE(MakeArchive(base, {{"images/loadscreen_mp_crash.iwi", "base crash"},
                                   {"images/loadscreen_mp_strike.iwi", "base strike"},
                                   {"images/other.iwi", "x"}}));
    ASSERT_TRUE(MakeArchive(patch, {{"IMAGES/loadscreen_mp_crash.iwi", "patched crash"}}));
    ASSERT_TRUE(MakeArchive(other, {{"images/loadscreen_mp_backlot.iwi", "backlot"}}));

    // Given in any order: the later name wins, whatever its letters' case.
    const PictureEntries found = FindPictureEntries({patch, base, other});
    EXPECT_TRUE(found.problems.empty());
    // There are three maps: crash from two archives, strike and backlot. "images/other.iwi"
    // matches neither form and is not counted.
    ASSERT_EQ(found.byMap.size(), 3u);
    std::string reason;
    EXPECT_EQ(ReadPictureEntry(found.byMap.at("mp_crash"), reason),
              std::optional<std::string>("patched crash"));
    EXPECT_EQ(ReadPictureEntry(found.byMap.at("mp_strike"), reason),
              std::optional<std::string>("base strike"));
    EXPECT_EQ(ReadPictureEntry(found.byMap.at("mp_backlot"), reason), std::optional<std::string>("backlot"));
    // Each entry records its archive, so ReadPictureEntry can open the right file later.
    EXPECT_EQ(found.byMap.at("mp_crash").archive, patch);
}

// A damaged or missing archive adds an ArchiveProblem, in the order the archives were given. The
// good archive's entries still come through.
TEST(GameArchives, DamagedAndMissingArchivesArePassedOverWithTheirReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("pak0.pk3"));
    ASSERT_TRUE(MakeArchive(good, {{"levelshots/mp_harbor.dds", "harbor"}}));
    const QString damaged = dir.filePath(QStringLiteral("pak1.pk3"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts with the ZIP local-header signature but holds no central directory, so it
    // fails to open as an archive.
    file.write(QByteArray("PK\x03\x04 this is no archive at all"));
    file.close();
    const QString missing = dir.filePath(QStringLiteral("pak2.pk3"));

    const PictureEntries found = FindPictureEntries({good, damaged, missing});
    ASSERT_EQ(found.byMap.size(), 1u);
    ASSERT_EQ(found.problems.size(), 2u);
    EXPECT_EQ(found.problems[0].archive, damaged);
    EXPECT_EQ(found.problems[1].archive, missing);
    for (const ArchiveProblem& problem : found.problems)
        EXPECT_NE(problem.reason.find("archiv nelze otevřít"), std::string::npos) << problem.reason;
}

// The entry's size comes from the directory, so the entry is found and its full size reported.
// ReadPictureEntry then refuses any entry above kMaxEntryBytes and writes the reason into its out
// parameter instead of reading.
TEST(GameArchives, AnEntryOver64MegabytesIsNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("iw_00.iwd"));
    // Zeros compress to almost nothing: the archive is small, the entry is not.
    const std::string huge(kMaxEntryBytes + 1, '\0');
    ASSERT_TRUE(MakeArchive(path, {{"images/loadscreen_mp_huge.iwi", huge}}));
    const PictureEntries found = FindPictureEntries({path});
    ASSERT_EQ(found.byMap.count("mp_huge"), 1u);
    EXPECT_EQ(found.byMap.at("mp_huge").size, kMaxEntryBytes + 1);
    std::string reason;
    EXPECT_FALSE(ReadPictureEntry(found.byMap.at("mp_huge"), reason));
    EXPECT_NE(reason.find("víc než 64 MB"), std::string::npos) << reason;
}

// 1000 picture entries and one non-picture go into one archive. Only the pictures are kept, and
// the last one added can still be read by its map name.
TEST(GameArchives, AThousandEntriesAreReadFromTheDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back({"images/loadscreen_mp_map" + std::to_string(i) + ".iwi", std::to_string(i)});
    entries.push_back({"sound/ambient.wav", "noise"});
    const QString path = dir.filePath(QStringLiteral("iw_05.iwd"));
    ASSERT_TRUE(MakeArchive(path, entries));
    const PictureEntries found = FindPictureEntries({path});
    EXPECT_EQ(found.byMap.size(), 1000u);
    std::string reason;
    EXPECT_EQ(ReadPictureEntry(found.byMap.at("mp_map999"), reason), std::optional<std::string>("999"));
}

} // namespace
} // namespace zorvek
