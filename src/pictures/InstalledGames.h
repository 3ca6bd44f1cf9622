#pragma once

#include <vector>

#include <QString>

namespace zorvek {

class cRegistry;
struct GameInstallation;

// A game found installed, and the folder of its files on this system.
struct InstalledGame
{
    int game = 0;  // game index 1..5
    QString place; // where it was found, for the report (Czech)
    QString root;  // the game's folder; empty when the installation names none that exists
};

// The folder of an installation as this system sees it: on Windows its "InstallPath"; on
// Linux that path in the Wine prefix of the installation (the default prefix
// `defaultPrefix` for the program's registry), or the game's folder of its Steam library.
QString InstallationFolder(const GameInstallation& installation, const QString& defaultPrefix);

// The games installed, in the order of the game table, found the way a join finds them
// (GameLocator over `registry` and below `searchHome`).
std::vector<InstalledGame> FindInstalledGames(cRegistry& registry, const QString& searchHome,
                                              const QString& defaultPrefix);

} // namespace zorvek
