#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

struct zip;

namespace zorvek {

// The map of a picture entry of the games' archives: "levelshots/<map>.dds" (CoD1, UO) or
// "images/loadscreen_<map>.iwi" (CoD2, CoD4, WaW), in any letter case; only multiplayer maps
// ("mp_..."), their names in small letters as servers send them. Empty for any other entry.
std::string MapOfEntry(std::string_view entry);

// Where one map's picture is: the archive and the entry's index and name in it.
struct PictureEntry
{
    QString archive;
    std::uint64_t index = 0;
    std::string entry;
    std::uint64_t size = 0; // uncompressed, from the central directory
};

// A problem with one archive or entry (Czech), for the line per game.
struct ArchiveProblem
{
    QString archive;
    std::string reason;
};

struct PictureEntries
{
    std::map<std::string, PictureEntry> byMap;
    std::vector<ArchiveProblem> problems;
};

// The largest entry read: a loading picture of 1024 x 1024 has 1.4 MB.
inline constexpr std::uint64_t kMaxEntryBytes = 64ull * 1024 * 1024;

// The picture entries of the archives, read from each one's central directory (libzip); the
// games load their archives in name order, so for a map the entry of the archive whose file
// name sorts last wins. An archive that cannot be opened is passed over with its reason.
PictureEntries FindPictureEntries(std::vector<QString> archives);

// Reads picture entries, keeping the last archive open: the entries of one archive read one
// after the other cost one reading of its directory. One reader to a thread.
class PictureReader
{
public:
    PictureReader() = default;
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The bytes of one entry: nothing, with the reason, when it is larger than kMaxEntryBytes
    // (never read into memory) or cannot be read whole.
    std::optional<std::string> read(const PictureEntry& entry, std::string& reason);

private:
    QString m_path;
    zip* m_archive = nullptr;
};

// The same for a single entry.
std::optional<std::string> ReadPictureEntry(const PictureEntry& entry, std::string& reason);

} // namespace zorvek
