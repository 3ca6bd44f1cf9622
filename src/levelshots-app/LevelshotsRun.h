#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "common/DataFolders.h"
#include "pictures/LevelshotImport.h"

namespace zorvek {

class cRegistry;

// The command line of zorvek-levelshots.
struct LevelshotsOptions
{
    QString from; // --from: one game's folder instead of the search
    int game = 0; // --game: its game index 1..5
    bool replace = false;
    bool window = false;
    bool help = false;
};

// The options, or nothing with the reason (Czech) for wrong arguments.
std::optional<LevelshotsOptions> ParseLevelshotsArgs(const QStringList& args, std::string& error);

// The help text (Czech).
std::string LevelshotsHelp();

// Where the run looks for games and where it writes.
struct LevelshotsPlaces
{
    QString programFolder;         // the browser's folder (this program sits beside it)
    DataEnvironment environment;   // the variables of the data folders
    cRegistry* registry = nullptr; // the program's registry (the games' "InstallPath")
    QString searchHome;            // below it Lutris, Bottles and Steam; empty: none
    QString defaultPrefix;         // the Wine prefix of `registry` (Linux)
};

// One game of the run: where it was found and what its import did.
struct GameRun
{
    QString place; // "registr", "Lutris", ...; "--from" for a folder given
    GameImport import;
};

struct LevelshotsRun
{
    QString levelshots; // the levelshots folder written
    bool made = false;  // made by this run
    std::vector<GameRun> games;
    std::string problem; // the run could not write anything, and why
    int status = 0;      // the exit status: 0 ran, 1 no game found or nothing to write into
};

// Called as the run goes: the game (0-based of `count`) and its pictures done of `total`.
using RunProgress = std::function<void(int game, int count, int done, int total)>;

// The games: the one of --from, or those installed; then the import of each into the
// levelshots folder that the browser reads next.
LevelshotsRun RunLevelshots(const LevelshotsOptions& options, const LevelshotsPlaces& places,
                            const RunProgress& progress = {});

// The report of a run, a line per game and its reasons below it (Czech).
std::vector<std::string> ReportLines(const LevelshotsRun& run);

} // namespace zorvek
