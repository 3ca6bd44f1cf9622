/*
 * Finds the loading-picture entries of the games' zip archives and reads their bytes through
 * Zip(). MapOfEntry turns an entry name into a map name. FindPictureEntries walks each archive's
 * central directory in sorted file-name order and keeps the last entry seen for each map.
 * PictureReader reopens an archive only when the next entry lives in another one.
 */
#include "pictures/GameArchives.h"

#include <algorithm>

#include <QFileInfo>

#include "pictures/ZipLibrary.h"

namespace zorvek {

namespace {

// Only ASCII letters are lowered; other bytes, such as those of UTF-8 sequences, pass through
// unchanged.
std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The map between a prefix and a suffix of a lowered entry name, when it is one.
std::string between(const std::string& name, std::string_view prefix, std::string_view suffix)
{
    // The <= rules out an empty map: "levelshots/.dds" fails, while "levelshots/mp_x.dds" gives
    // "mp_x".
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return {};
    const std::string map = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // A map name is one file name: nothing of another folder.
    if (!map.starts_with("mp_") || map.find('/') != std::string::npos || map.find('\\') != std::string::npos)
        return {};
    return map;
}

// The archive opened for reading, or nothing with the reason.
zip_t* OpenArchive(const QString& path, std::string& reason)
{
    // When Zip() reports the library as not loaded, its problem text becomes the reason and no
    // archive is opened.
    if (!Zip().loaded()) {
        reason = Zip().problem;
        return nullptr;
    }
    int code = 0;
    zip_t* archive = Zip().open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        // The code from the failed open is turned into a message, and the error is finalized
        // afterwards to release what it holds.
        Zip().errorInitWithCode(&error, code);
        reason = std::string("archiv nelze otevřít: ") + Zip().errorStrerror(&error);
        Zip().errorFini(&error);
    }
    return archive;
}

} // namespace

std::string MapOfEntry(std::string_view entry)
{
    const std::string name = lowered(entry);
    std::string map = between(name, "levelshots/", ".dds");
    if (map.empty())
        map = between(name, "images/loadscreen_", ".iwi");
    return map;
}

PictureEntries FindPictureEntries(std::vector<QString> archives)
{
    // Name order without regard to case, as the games take them; the last one wins.
    std::stable_sort(archives.begin(), archives.end(), [](const QString& a, const QString& b) {
        // Only the file name is compared, so archives from different folders interleave by name.
        // The sort is stable, so equal names keep their given order and the later one still wins.
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    PictureEntries found;
    for (const QString& path : archives) {
        std::string reason;
        zip_t* archive = OpenArchive(path, reason);
        if (!archive) {
            found.problems.push_back({path, reason});
            continue;
        }
        const zip_int64_t count = Zip().getNumEntries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            // An entry whose stat fails or lacks a name is skipped without recording a problem.
            if (Zip().statIndex(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
                !(stat.valid & ZIP_STAT_NAME))
                continue;
            const std::string map = MapOfEntry(stat.name);
            if (map.empty())
                continue;
            PictureEntry entry;
            entry.archive = path;
            entry.index = static_cast<std::uint64_t>(i);
            entry.entry = stat.name;
            // A size missing from the directory becomes 0, which read then treats as an empty
            // entry.
            entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
            // Assignment overwrites, so a later archive replaces the earlier entry for the map. So
            // does a later index in the same archive, such as a name differing only in case.
            found.byMap[map] = entry;
        }
        Zip().discard(archive);
    }
    return found;
}

PictureReader::~PictureReader()
{
    if (m_archive)
        Zip().discard(m_archive);
}

std::optional<std::string> PictureReader::read(const PictureEntry& entry, std::string& reason)
{
    if (entry.size > kMaxEntryBytes) {
        reason = "položka " + entry.entry + " má " + std::to_string(entry.size / (1024 * 1024)) +
                 " MB, víc než 64 MB";
        return std::nullopt;
    }
    // The archive is reopened only when none is open or the entry comes from another path. m_path
    // is set before the open, so a failed open leaves m_archive null and the next call tries
    // again.
    if (!m_archive || m_path != entry.archive) {
        if (m_archive)
            Zip().discard(m_archive);
        m_path = entry.archive;
        m_archive = OpenArchive(entry.archive, reason);
        if (!m_archive)
            return std::nullopt;
    }
    zip_file_t* file = Zip().fopenIndex(m_archive, entry.index, 0);
    if (!file) {
        reason = "položku " + entry.entry + " nelze číst: " + Zip().strerror(m_archive);
        return std::nullopt;
    }
    // The directory's size bounds what is read: a lying one is caught by a short or long read.
    std::string bytes(static_cast<std::size_t>(entry.size) + 1, '\0');
    // The buffer is one byte longer than the directory size. With a size of 1000, a longer entry
    // fills all 1001 bytes and a shorter one returns fewer; both fail the comparison below.
    const zip_int64_t read = Zip().fread(file, bytes.data(), bytes.size());
    Zip().fclose(file);
    if (read != static_cast<zip_int64_t>(entry.size)) {
        reason = "položka " + entry.entry + " je poškozená";
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(read));
    return bytes;
}

std::optional<std::string> ReadPictureEntry(const PictureEntry& entry, std::string& reason)
{
    return PictureReader().read(entry, reason);
}

} // namespace zorvek
