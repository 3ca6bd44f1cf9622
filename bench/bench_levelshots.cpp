// zorvek-levelshots beside unzip, rounds interleaved so that both see the same machine: a
// synthetic CoD4 of realistic size (14 archives of 30 MB, 25 loading pictures of 1024 x 1024
// among 2,000 other entries, made by the sample game) imported whole with --replace, against
// `unzip -p` of the same 25 entries (one unzip per archive, naming its entries). Whole-process
// wall times; the import's time per picture.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "BenchProcess.h"
#include "QstatRun.h"
#include "Stats.h"
#include "common/GameKeys.h"
#include "pictures/GameArchives.h"
#include "pictures/GameFolders.h"
#include "sample-game/SampleGame.h"

namespace {

constexpr const char* kUnzip = "/usr/bin/unzip";

// The picture entries of the game's archives, by archive, as the import finds them.
std::map<std::string, std::vector<std::string>> PictureEntriesByArchive(const QString& game)
{
    std::map<std::string, std::vector<std::string>> entries;
    for (const std::vector<QString>& group :
         zorvek::FindGameArchives(zorvek::GameOfKey("cod4"), game).groups) {
        for (const auto& [map, entry] : zorvek::FindPictureEntries(group).byMap)
            entries[entry.archive.toStdString()].push_back(entry.entry);
    }
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    zorvek::PrepareBenchProcess();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds (default 5)."),
                                          QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption gameOption(QStringLiteral("game-folder"),
                                        QStringLiteral("Where to keep the synthetic game (made when missing; "
                                                       "default: a temporary folder)."),
                                        QStringLiteral("FOLDER"));
    parser.addOptions({roundsOption, gameOption});
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    QTemporaryDir scratch;
    const QString game =
        parser.isSet(gameOption) ? parser.value(gameOption) : scratch.filePath(QStringLiteral("cod4"));
    const int pictures = 25;
    if (!QFileInfo::exists(QDir(game).filePath(QStringLiteral("main/iw_13.iwd")))) {
        std::printf("making the synthetic game in %s ...\n", qPrintable(game));
        std::fflush(stdout);
        zorvek::SampleGameOptions options;
        options.game = zorvek::GameOfKey("cod4");
        options.folder = game;
        options.archives = 14;
        options.pictures = pictures;
        options.others = 2000;
        options.archiveBytes = 30ll * 1024 * 1024;
        options.side = 1024;
        QString problem;
        if (!zorvek::WriteSampleGame(options, &problem)) {
            std::fprintf(stderr, "bench_levelshots: %s\n", qPrintable(problem));
            return 1;
        }
    }
    const auto entries = PictureEntriesByArchive(game);
    int entryCount = 0;
    for (const auto& [archive, names] : entries)
        entryCount += static_cast<int>(names.size());

    const std::string program =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../zorvek-levelshots")).toStdString();
    // The pictures go into a data folder of the benchmark's own.
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    const std::string output = scratch.filePath(QStringLiteral("output.txt")).toStdString();
    const std::vector<std::string> importArguments{"--from", game.toStdString(), "--game", "cod4",
                                                   "--replace"};

    long peakKiB = 0;
    std::vector<double> importMs;
    std::vector<double> unzipMs;
    int failures = 0;
    // A first round of each that is not counted: the archives come into the page cache.
    for (int round = -1; round < rounds; ++round) {
        const zorvek::TimedRun import = zorvek::RunTimed(program, importArguments, output);
        if (import.exitCode != 0)
            ++failures;
        if (round < 0) {
            // The peak memory of the children so far: the import alone, before any unzip.
            rusage usage{};
            getrusage(RUSAGE_CHILDREN, &usage);
            peakKiB = usage.ru_maxrss;
        }
        double unzip = 0;
        for (const auto& [archive, names] : entries) {
            std::vector<std::string> arguments{"-p", archive};
            arguments.insert(arguments.end(), names.begin(), names.end());
            const zorvek::TimedRun run = zorvek::RunTimed(kUnzip, arguments, "/dev/null");
            if (run.exitCode != 0)
                ++failures;
            unzip += run.micros;
        }
        if (round < 0)
            continue;
        importMs.push_back(import.micros / 1000.0);
        unzipMs.push_back(unzip / 1000.0);
    }
    const int written = QDir(scratch.filePath(QStringLiteral("data/zorvek/levelshots/cod4")))
                            .entryList({QStringLiteral("*.jpg")}, QDir::Files)
                            .size();

    const zorvek::Summary i = zorvek::Summarize(importMs);
    const zorvek::Summary u = zorvek::Summarize(unzipMs);
    std::printf(
        "levelshots import: %d pictures of %d x %d in %d archives (%d other entries), %d rounds, ms\n",
        entryCount, 1024, 1024, static_cast<int>(entries.size()), 2000, rounds);
    std::printf("  %-52s %9s %9s %9s\n", "", "median", "min", "max");
    std::printf("  %-52s %9.1f %9.1f %9.1f   %d pictures written\n", "(a) zorvek-levelshots --from --replace",
                i.median, i.min, i.max, written);
    std::printf("  %-52s %9.1f %9.1f %9.1f\n", "(b) unzip -p of the same entries, one run per archive",
                u.median, u.min, u.max);
    std::printf(
        "  (a)/(b): %.2fx; per picture: %.2f ms import, %.2f ms unzip; the import's peak memory %.1f MB%s\n",
        i.median / u.median, i.median / std::max(1, entryCount), u.median / std::max(1, entryCount),
        peakKiB / 1024.0, failures ? " (some runs failed)" : "");
    return failures ? 1 : 0;
}
