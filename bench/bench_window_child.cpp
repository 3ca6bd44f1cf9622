// The main window in a process of its own, refreshed round by round at its parent's word:
// bench_refresh runs it beside its own window, the Linux build and, built with MinGW, the
// Windows build under Wine, so that both meet the same servers in the same rounds.
//
// Standard input: "round" times one refresh, "clear" forgets the reply handler's times so
// far, anything else (or the end) ends the child. Standard output: "ready" once the first
// refresh had every reply; "round COMPLETE PAINTED_MS" for each round (1 when every reply
// came; from the start of SendQuery to the paint after the last reply);
// "handler COUNT MEDIAN_US P99_US MAX_US" at the end.
#include <cstdio>
#include <iostream>
#include <string>

#include <QApplication>
#include <QCommandLineParser>

#include "BenchProcess.h"
#include "BenchWindow.h"
#include "Stats.h"

int main(int argc, char** argv)
{
    zorvek::PrepareBenchProcess();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("list-host"),
                                        QStringLiteral("The list host, 127.0.0.1:PORT."),
                                        QStringLiteral("HOST"));
    const QCommandLineOption serversOption(QStringLiteral("servers"),
                                           QStringLiteral("Servers of the CoD4 list (default 255)."),
                                           QStringLiteral("N"), QStringLiteral("255"));
    parser.addOptions({hostOption, serversOption});
    parser.process(app);
    const int count = std::clamp(parser.value(serversOption).toInt(), 1, 255);

    zorvek::BenchWindow bench;
    if (!bench.start(parser.value(hostOption), count)) {
        std::printf("failed %d of %d replies\n", bench.repliedThisRound(), count);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "clear") {
            bench.clearHandlerTimes();
            continue;
        }
        if (line != "round")
            break;
        const zorvek::BenchWindow::Round r = bench.refresh(5000);
        std::printf("round %d %.3f\n", r.complete ? 1 : 0, r.paintedMs);
        std::fflush(stdout);
    }
    const zorvek::Summary handler = zorvek::Summarize(bench.handlerMicros());
    std::printf("handler %d %.2f %.2f %.2f\n", handler.count, handler.median, handler.p99, handler.max);
    std::fflush(stdout);
    return 0;
}
