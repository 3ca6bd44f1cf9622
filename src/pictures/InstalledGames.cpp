/*
 * Lists the games the GameLocator finds, each with a Czech label for where it was found and the
 * folder its files have on this system.
 */
#include "pictures/InstalledGames.h"

#include <QDir>
#include <QFileInfo>

#include "common/GameTable.h"
#include "common/TextCodec.h"
#include "launch/GameLocator.h"
#include "launch/SteamLibraries.h"
#include "launch/WinePaths.h"

namespace zorvek {

namespace {

QString PlaceOf(const GameInstallation& installation)
{
    switch (installation.place) {
    case InstallPlace::Registry:
        return QStringLiteral("registr");
    case InstallPlace::Lutris:
        return QStringLiteral("Lutris");
    case InstallPlace::Bottles:
        return QStringLiteral("Bottles");
    case InstallPlace::Steam:
        return QStringLiteral("Steam");
    }
    // A place outside the four handled ones gives an empty label.
    return {};
}

} // namespace

QString InstallationFolder(const GameInstallation& installation, const QString& defaultPrefix)
{
    // A Steam installation is located through its library and app id; the stored install path is
    // not used.
    if (installation.place == InstallPlace::Steam)
        return SteamAppFolder(installation.steamLibrary, installation.steamAppId);
    const QString path = FromCp1250(installation.installPath);
#ifdef Q_OS_WIN
    Q_UNUSED(defaultPrefix);
    return QFileInfo(path).isDir() ? QDir::cleanPath(path) : QString();
#else
    // Off Windows, the stored Windows path is mapped into the installation's own Wine prefix, or
    // into the default one when it names none.
    const QString prefix = installation.runner.prefix.isEmpty() ? defaultPrefix : installation.runner.prefix;
    const QString folder = MapWindowsPath(prefix, path);
    return QFileInfo(folder).isDir() ? folder : QString();
#endif
}

std::vector<InstalledGame> FindInstalledGames(cRegistry& registry, const QString& searchHome,
                                              const QString& defaultPrefix)
{
    GameLocator locator(registry, searchHome);
    std::vector<InstalledGame> games;
    for (int game = 1; game <= kGameCount; ++game) {
        const std::optional<GameInstallation> installation = locator.locate(Game(game));
        if (!installation)
            continue;
        // A located game is listed even when its folder does not exist; its root is then empty.
        games.push_back({game, PlaceOf(*installation), InstallationFolder(*installation, defaultPrefix)});
    }
    return games;
}

} // namespace zorvek
