/*
 * Finds where a game is installed by trying places in a fixed order and stopping at the first hit:
 * the program's registry, then the Wine prefixes of Lutris games, then the bottles of Bottles,
 * then the Steam libraries below the home folder. A prefix's registry is read through its own
 * cRegistry over a WineRegistryBackend on the prefix folder. Each answer is kept in m_answers
 * under the prefix and the registry key until that prefix's system.reg changes its modification
 * time or size. SearchHomeFor and SystemSearchHome pick the home folder that a locator is given.
 */
#include "launch/GameLocator.h"

#include <memory>
#include <system_error>
#include <vector>

#include <QDir>
#include <QFile>

#include "common/GameTable.h"
#include "launch/BottlesPrefixes.h"
#include "launch/InstallPath.h"
#include "launch/LutrisGames.h"
#include "launch/SteamLibraries.h"
#include "registry/WineRegistryBackend.h"
#include "registry/cRegistry.h"

namespace zorvek {

GameLocator::GameLocator(cRegistry& registry, QString home) : m_registry(registry), m_home(std::move(home)) {}

std::optional<GameInstallation> GameLocator::locate(const GameInfo& game)
{
    const std::string registryKey(game.RegistryKey);
    // The program's registry wins: a non-empty "InstallPath" ends the search before any file below
    // the home folder is touched.
    if (std::string path = ReadInstallPath(m_registry, registryKey); !path.empty())
        return GameInstallation{InstallPlace::Registry, std::move(path), {}, 0, {}};
    // With no home folder, only the program's registry is asked.
    if (m_home.isEmpty())
        return std::nullopt;

    // Each place's files are read only when the places before it do not have the game.
    const auto inPrefixes = [&](InstallPlace place,
                                const std::vector<WineRunner>& prefixes) -> std::optional<GameInstallation> {
        for (const WineRunner& runner : prefixes) {
            // The first prefix in list order whose registry names the game wins; its runner is
            // returned so that the client starts in that prefix with its wine.
            if (std::string path = installPathIn(runner.prefix, registryKey); !path.empty())
                return GameInstallation{place, std::move(path), runner, 0, {}};
        }
        return std::nullopt;
    };
    if (auto found = inPrefixes(InstallPlace::Lutris, LutrisPrefixes(m_home)))
        return found;
    if (auto found = inPrefixes(InstallPlace::Bottles, BottlesPrefixes(m_home)))
        return found;

    // An app id of 0 means the game has no Steam edition, so no library is searched; a library
    // counts by its app manifest alone, and installPath stays empty.
    if (game.SteamAppId != 0) {
        for (const QString& library : SteamLibraries(m_home)) {
            if (SteamLibraryHasApp(library, game.SteamAppId))
                return GameInstallation{InstallPlace::Steam, {}, {}, game.SteamAppId, library};
        }
    }
    return std::nullopt;
}

std::string GameLocator::installPathIn(const QString& prefix, std::string_view registryKey)
{
    // HKEY_LOCAL_MACHINE lives in system.reg; a prefix without one holds no game.
    const QString systemReg = QDir(prefix).filePath(QStringLiteral("system.reg"));
    const std::filesystem::path file(QFile::encodeName(systemReg).toStdString());
    std::error_code error;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, error);
    // A prefix without a readable system.reg answers empty, and nothing is stored in m_answers for
    // it.
    if (error)
        return {};
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return {};

    const auto key = std::make_pair(prefix, std::string(registryKey));
    if (const auto kept = m_answers.find(key);
        kept != m_answers.end() && kept->second.modified == modified && kept->second.size == size)
        return kept->second.installPath;
    cRegistry registry(std::make_shared<WineRegistryBackend>(file.parent_path()));
    // operator[] inserts or overwrites the entry; an empty answer is kept as well, so a prefix
    // without the game is not parsed again while its file is unchanged.
    Answer& answer = m_answers[key];
    answer = {modified, size, ReadInstallPath(registry, registryKey)};
    return answer.installPath;
}

QString SearchHomeFor(const QByteArray& winePrefix, const QByteArray& home)
{
    // A non-empty WINEPREFIX, e.g. "/home/u/.wine-cod", gives an empty home, so locate stops after
    // the program's registry.
    if (!winePrefix.isEmpty())
        return {};
    return QFile::decodeName(home);
}

QString SystemSearchHome()
{
#ifdef Q_OS_WIN
    return {};
#else
    return SearchHomeFor(qgetenv("WINEPREFIX"), qgetenv("HOME"));
#endif
}

} // namespace zorvek
