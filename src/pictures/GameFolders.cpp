/*
 * Collects the archive paths of an installed game into ordered groups for the picture lookup.
 * FindGameArchives first checks the root, then fills a mods group from the other top-level folders
 * and the subfolders of "mods". It adds a usermaps group for the games HasUsermaps names, and one
 * group per own folder. A single Finder picks the game's archive extension and gathers the
 * unreadable folders, which are moved into the result at the end. ChildNoCase and IsOneOf match
 * folder names without regard to case.
 */
#include "pictures/GameFolders.h"

#include <QDir>
#include <QFileInfo>

#include "common/GameKeys.h"

namespace zorvek {

namespace {

// CoD4 and WaW keep the maps that a player downloads in "usermaps/<map>/".
bool HasUsermaps(int game)
{
    return GameKey(game) == "cod4" || GameKey(game) == "codwaw";
}

QStringList SubFolders(const QString& folder)
{
    // Hidden folders are included and the list is in name order, so archives are gathered in a
    // repeatable order.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class Finder
{
public:
    Finder(int game) : m_extension(UsesPk3(game) ? QStringLiteral(".pk3") : QStringLiteral(".iwd")) {}

    // The game's archives directly in `folder`; a folder that cannot be read is named.
    void addArchivesOf(const QString& folder, std::vector<QString>& group)
    {
        const QDir dir(folder);
        if (!dir.isReadable()) {
            problems.push_back("složku " + NativePath(folder) + " nelze číst");
            return;
        }
        // Only files directly in the folder are taken; archives in its subfolders are not looked
        // into.
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (entry.fileName().endsWith(m_extension, Qt::CaseInsensitive))
                group.push_back(entry.filePath());
        }
    }

    std::vector<std::string> problems;

private:
    QString m_extension;
};

bool IsOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* other : names) {
        if (name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool UsesPk3(int game)
{
    return GameKey(game) == "cod" || GameKey(game) == "coduo";
}

std::string NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

QString ChildNoCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact name is tried first, so where both "Main" and "main" exist, the exact one wins
    // over the first listed match.
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString& entry :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

GameArchiveGroups FindGameArchives(int game, const QString& root)
{
    GameArchiveGroups found;
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir()) {
        found.problems.push_back("složka hry " + NativePath(root) + " neexistuje");
        return found;
    }
    if (!QDir(root).isReadable()) {
        found.problems.push_back("složku hry " + NativePath(root) + " nelze číst");
        return found;
    }
    Finder finder(game);
    const bool uo = GameKey(game) == "coduo";

    // Mods: every other folder of the game's folder, and the folders of "mods".
    std::vector<QString> mods;
    for (const QString& name : SubFolders(root)) {
        // These names are skipped for every game, so a folder named "uo" is never read as a mod,
        // even for games other than UO.
        if (IsOneOf(name, {"main", "uo", "mods", "usermaps"}))
            continue;
        finder.addArchivesOf(QDir(root).filePath(name), mods);
    }
    if (const QString modsFolder = ChildNoCase(root, QStringLiteral("mods")); QFileInfo(modsFolder).isDir()) {
        for (const QString& name : SubFolders(modsFolder))
            finder.addArchivesOf(QDir(modsFolder).filePath(name), mods);
    }
    // Every branch pushes its group even when it is empty, so a readable root always yields at
    // least two groups. An empty list comes only from the early returns.
    found.groups.push_back(std::move(mods));

    if (HasUsermaps(game)) {
        std::vector<QString> usermaps;
        if (const QString folder = ChildNoCase(root, QStringLiteral("usermaps")); QFileInfo(folder).isDir()) {
            for (const QString& name : SubFolders(folder))
                finder.addArchivesOf(QDir(folder).filePath(name), usermaps);
        }
        found.groups.push_back(std::move(usermaps));
    }

    // The game's own: CoD1's "main" (which UO reads too), then UO's "uo".
    const std::vector<QString> own = uo ? std::vector<QString>{QStringLiteral("main"), QStringLiteral("uo")}
                                        : std::vector<QString>{QStringLiteral("main")};
    for (const QString& name : own) {
        std::vector<QString> group;
        if (const QString folder = ChildNoCase(root, name); QFileInfo(folder).isDir())
            finder.addArchivesOf(folder, group);
        found.groups.push_back(std::move(group));
    }
    // Plain assignment works here because found.problems is still empty on this path; only the
    // early returns wrote it.
    found.problems = std::move(finder.problems);
    return found;
}

} // namespace zorvek
