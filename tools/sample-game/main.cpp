// sample-game: lays out a game's folder with archives of our own making, for trying
// zorvek-levelshots without a game installed.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "common/GameKeys.h"
#include "sample-game/SampleGame.h"

// Parses the options, checks them and writes the folder through WriteSampleGame; the exit code is
// 2 for a usage error, 1 when writing fails and 0 on success.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lays out a game's folder with loading pictures of our own making."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the game's folder to write"));
    const QCommandLineOption game(QStringLiteral("game"), QStringLiteral("codwaw, cod4, coduo, cod or cod2"),
                                  QStringLiteral("game"), QStringLiteral("cod4"));
    const QCommandLineOption archives(QStringLiteral("archives"), QStringLiteral("archives"),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption pictures(QStringLiteral("pictures"), QStringLiteral("loading pictures"),
                                      QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption others(QStringLiteral("others"), QStringLiteral("other entries"),
                                    QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption megabytes(QStringLiteral("archive-mb"), QStringLiteral("size of each archive"),
                                       QStringLiteral("mb"), QStringLiteral("0"));
    const QCommandLineOption side(QStringLiteral("side"), QStringLiteral("texture side"),
                                  QStringLiteral("pixels"), QStringLiteral("256"));
    parser.addOptions({game, archives, pictures, others, megabytes, side});
    parser.process(app);
    // showHelp ends the process with the given code, so a missing or extra folder argument exits
    // with 2 before any option is read.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    zorvek::SampleGameOptions options;
    // The check below treats a result of 0 as an unknown game key.
    options.game = zorvek::GameOfKey(parser.value(game).toStdString());
    options.folder = parser.positionalArguments().front();
    // toInt and toLongLong give 0 for text that is not a number, so a malformed count quietly
    // becomes 0 rather than an error.
    options.archives = parser.value(archives).toInt();
    options.pictures = parser.value(pictures).toInt();
    options.others = parser.value(others).toInt();
    // Megabytes become bytes in 64 bits: "2" gives 2 * 1024 * 1024 = 2097152.
    options.archiveBytes = parser.value(megabytes).toLongLong() * 1024 * 1024;
    options.side = parser.value(side).toInt();
    // side & (side - 1) clears the lowest set bit and is zero only for a power of two: 256 & 255 =
    // 0 passes, while 384 & 383 = 256 fails; the range check also rules out 0.
    if (options.game == 0 || options.side < 4 || options.side > 4096 ||
        (options.side & (options.side - 1)) != 0) {
        std::fprintf(stderr, "sample-game: unknown game or a side that is no power of two from 4 to 4096\n");
        return 2;
    }
    QString problem;
    // On failure, problem holds the message that is printed.
    if (!zorvek::WriteSampleGame(options, &problem)) {
        std::fprintf(stderr, "sample-game: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
