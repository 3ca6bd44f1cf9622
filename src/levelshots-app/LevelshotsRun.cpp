/*
 * Parses the command line of the levelshots tool, runs the import and turns its result into report
 * lines. RunLevelshots first picks the games: either the single --from folder with its --game, or
 * those that FindInstalledGames finds through the registry and the search home. It then picks the
 * levelshots folder with ChooseLevelshotsFolder and runs ImportGame for each game, passing
 * per-picture counts to the progress callback. ReportLines reads only the LevelshotsRun that
 * results. Each failing step ends the run with status 1 and a reason in problem.
 */
#include "levelshots-app/LevelshotsRun.h"

#include <QDir>
#include <QFileInfo>

#include "common/GameKeys.h"
#include "common/GameTable.h"
#include "pictures/GameFolders.h"
#include "pictures/InstalledGames.h"
#include "pictures/LevelshotsFolder.h"

namespace zorvek {

namespace {

// Game throws std::out_of_range for an index outside 1..5.
std::string Caption(int game)
{
    return std::string(Game(game).GameCaption);
}

} // namespace

std::optional<LevelshotsOptions> ParseLevelshotsArgs(const QStringList& args, std::string& error)
{
    LevelshotsOptions options;
    QString gameKey;
    bool gameGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Takes the argument after the option as its value and moves i past it; a missing or empty
        // next argument is an error, e.g. a trailing "--from".
        const auto value = [&](QString& into) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                error = "volba " + arg.toStdString() + " potřebuje hodnotu";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Options come in any order; a repeated --from or --game overwrites the earlier value.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--replace")) {
            options.replace = true;
        } else if (arg == QLatin1String("--window")) {
            options.window = true;
        } else if (arg == QLatin1String("--from")) {
            if (!value(options.from))
                return std::nullopt;
        } else if (arg == QLatin1String("--game")) {
            if (!value(gameKey))
                return std::nullopt;
            gameGiven = true;
        } else {
            // Any other word, a positional argument included, rejects the whole command line.
            error = "neznámý argument „" + arg.toStdString() + "“";
            return std::nullopt;
        }
    }
    // Help returns before the game key and the pairing are checked, so "--help --game xyz" still
    // yields the help.
    if (options.help)
        return options;
    if (gameGiven) {
        // GameOfKey gives 0 for a key that is none of the five, e.g. "cod5".
        options.game = GameOfKey(gameKey.toStdString());
        if (options.game == 0) {
            error = "neznámá hra „" + gameKey.toStdString() + "“ (codwaw, cod4, coduo, cod, cod2)";
            return std::nullopt;
        }
    }
    // --from and --game go together: "--from /g" alone gives false != true and is refused, while
    // both or neither give equal sides.
    if (options.from.isEmpty() != (options.game == 0)) {
        error = "--from a --game patří k sobě: --from SLOŽKA --game HRA";
        return std::nullopt;
    }
    return options;
}

std::string LevelshotsHelp()
{
    return "Použití: zorvek-levelshots [--from SLOŽKA --game HRA] [--replace] [--window]\n"
           "\n"
           "Vytvoří obrázky map (levelshots) pro prohlížeč serverů Zorvek z archivů\n"
           "nainstalovaných her: jeden obrázek JPEG 150 x 80 pro každou mapu pro více hráčů.\n"
           "\n"
           "Bez voleb najde nainstalované hry stejně jako připojení k serveru (registr,\n"
           "Wine, Lutris, Bottles, knihovny Steamu) a načte každou z nich.\n"
           "\n"
           "  --from SLOŽKA  načte jen složku jedné hry (kopie, soubory dedikovaného serveru)\n"
           "  --game HRA     hra složky: codwaw, cod4, coduo, cod, cod2\n"
           "  --replace      přepíše i obrázky, které už ve složce jsou\n"
           "  --window       ukáže průběh a výsledek v okně\n"
           "  --help         tato nápověda\n"
           "\n"
           "Obrázky zapíše do složky levelshots, kterou prohlížeč čte: vedle programu, když\n"
           "do ní lze zapisovat, jinak do vlastní složky uživatele. Obrázky, které už tam\n"
           "jsou, ponechá.\n"
           "\n"
           "Návratový kód: 0 hotovo, 1 žádná hra nenalezena nebo není kam zapisovat,\n"
           "2 chybné argumenty.\n";
}

LevelshotsRun RunLevelshots(const LevelshotsOptions& options, const LevelshotsPlaces& places,
                            const RunProgress& progress)
{
    LevelshotsRun run;
    std::vector<InstalledGame> games;
    if (!options.from.isEmpty()) {
        // Made absolute against the current folder and cleaned, e.g. "./g/../cod4" becomes
        // "<cwd>/cod4".
        const QString root = QDir::cleanPath(QDir(options.from).absolutePath());
        if (!QFileInfo(root).isDir()) {
            run.problem = "složka " + NativePath(root) + " neexistuje";
            run.status = 1;
            return run;
        }
        // "--from" is the place that ReportLines prints for this game.
        games.push_back({options.game, QStringLiteral("--from"), root});
    } else if (places.registry) {
        // Without a registry and without --from, games stays empty, and the run ends below with
        // status 1.
        games = FindInstalledGames(*places.registry, places.searchHome, places.defaultPrefix);
    }
    if (games.empty()) {
        run.problem =
            "žádná nainstalovaná hra nebyla nalezena; složku hry lze zadat: --from SLOŽKA --game HRA";
        run.status = 1;
        return run;
    }

    // The folder is chosen only after some game was found, so a run without games never calls
    // ChooseLevelshotsFolder.
    const LevelshotsChoice choice = ChooseLevelshotsFolder(places.programFolder, places.environment);
    if (choice.folder.isEmpty()) {
        run.problem = choice.problem;
        run.status = 1;
        return run;
    }
    run.levelshots = choice.folder;
    run.made = choice.made;

    const int count = static_cast<int>(games.size());
    for (int i = 0; i < count; ++i) {
        const InstalledGame& game = games[static_cast<std::size_t>(i)];
        GameRun gameRun{game.place, {}};
        // A game whose folder is empty is reported with a problem and is not imported.
        if (game.root.isEmpty()) {
            gameRun.import.game = game.game;
            gameRun.import.problem = "hra je zapsaná, ale její složka neexistuje";
        } else {
            // Passes ImportGame's counts on, tagged with the game's position: picture 40 of 200 in
            // the second of three games gives progress(1, 3, 40, 200).
            const ImportProgress step = [&](int done, int total) {
                if (progress)
                    progress(i, count, done, total);
            };
            gameRun.import = ImportGame(game.game, game.root, choice.folder, options.replace, step);
        }
        // After each game the callback moves to the next game's start, even when ImportGame never
        // stepped; after the last game it reports (count, count, 0, 0), which fills the bar.
        if (progress)
            progress(i + 1, count, 0, 0);
        run.games.push_back(std::move(gameRun));
    }
    return run;
}

std::vector<std::string> ReportLines(const LevelshotsRun& run)
{
    std::vector<std::string> lines;
    // The folder line appears only when the run got as far as choosing a folder.
    if (!run.levelshots.isEmpty())
        lines.push_back("Obrázky map: " + NativePath(run.levelshots) +
                        (run.made ? " (složka vytvořena)" : ""));
    for (const GameRun& game : run.games) {
        const GameImport& import = game.import;
        std::string line = Caption(import.game) + " (" + game.place.toStdString();
        if (!import.root.isEmpty())
            line += ": " + NativePath(import.root);
        line += "): ";
        // A game with a problem gets that reason instead of its counts.
        if (!import.problem.empty()) {
            lines.push_back(line + "nenačteno: " + import.problem);
            continue;
        }
        // E.g. "zapsáno 12, ponecháno 3, přeskočeno 2", followed by the two skip reasons on
        // indented lines.
        lines.push_back(line + "zapsáno " + std::to_string(import.written) + ", ponecháno " +
                        std::to_string(import.kept) + ", přeskočeno " +
                        std::to_string(import.passedOver.size()));
        for (const std::string& reason : import.passedOver)
            lines.push_back("  " + reason);
    }
    // The run's own problem comes last, after any game lines.
    if (!run.problem.empty())
        lines.push_back("zorvek-levelshots: " + run.problem);
    return lines;
}

} // namespace zorvek
