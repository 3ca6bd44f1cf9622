#pragma once

#include <string>
#include <vector>

#include <QString>

namespace zorvek {

// The archives of an installed game whose picture entries count, in groups from the weakest
// to the strongest: a map's picture of a later group wins over an earlier one's, and in a
// group the archive whose name sorts last wins (FindPictureEntries). The game's own folders
// come last, so that downloaded maps and mods add the maps that the game lacks but never
// replace its own pictures:
// - mods: the archives of every other folder of the game's folder and of its "mods" folder;
//   CoD4 and WaW also those of "usermaps/<map>/";
// - the game's own folder "main" (CoD1, UO: *.pk3; CoD2, CoD4, WaW: *.iwd), for UO then "uo",
//   whose archives win over those of "main".
// Folder and file names are matched without regard to case, as Windows installs have them.
struct GameArchiveGroups
{
    std::vector<std::vector<QString>> groups;
    std::vector<std::string> problems; // folders that could not be read (Czech)
};

// The groups of game index 1..5 installed in `root`; `problems` names the game's folder when
// it cannot be read, and nothing is found then.
GameArchiveGroups FindGameArchives(int game, const QString& root);

// Whether the game's archives are .pk3 (CoD1, UO: the Quake III engine's name) rather than .iwd.
bool UsesPk3(int game);

// A path as the system writes it, for the messages ("C:\\Games\\CoD4" on Windows).
std::string NativePath(const QString& path);

// The entry of `folder` named `name` in any letter case: the exact name when it exists, else
// the first that matches; empty when none does.
QString ChildNoCase(const QString& folder, const QString& name);

} // namespace zorvek
