// One refresh of 255 servers, side by side: the main window (send, handle, paint),
// quakestat with its defaults and tuned, and a floor of plain sockets; plus the time
// the window's reply handler takes for one reply at 255 rows.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QTreeWidget>

#include "BenchProcess.h"
#include "BenchWindow.h"
#include "PlainQueryLoop.h"
#include "QstatRun.h"
#include "ServerProcess.h"
#include "Stats.h"
#include "WindowChild.h"
#include "app/frmMain.h"

namespace {

using zorvek::Summary;
using Clock = std::chrono::steady_clock;

// One result row: a name in a 58-column field, then the median, min and max in whatever unit the
// summary holds, then an optional note.
void printRow(const char* name, const Summary& s, const char* note = "")
{
    std::printf("  %-58s %8.2f %8.2f %8.2f   %s\n", name, s.median, s.min, s.max, note);
}

// Estimates how many rows a single paint covers. The viewport height divided by the row height,
// plus one for a partly shown row, is capped at the number of items. With a 600 px viewport and 20
// px rows, that is 31 rows out of 255. A row height that is not positive yields 0.
int visibleRows(zorvek::frmMain& window)
{
    QTreeWidget* list = window.findChild<QTreeWidget*>(QStringLiteral("listServers"));
    const int rowHeight = list->sizeHintForRow(0);
    return rowHeight > 0 ? std::min(list->topLevelItemCount(), list->viewport()->height() / rowHeight + 1)
                         : 0;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    zorvek::PrepareBenchProcess();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Measured rounds (default 15)."),
                                          QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption serversOption(QStringLiteral("servers"),
                                           QStringLiteral("Servers (default 255)."), QStringLiteral("N"),
                                           QStringLiteral("255"));
    const QCommandLineOption windowsOption(
        QStringLiteral("windows-child"),
        QStringLiteral("bench_window_child.exe of the Windows build: also refresh it under Wine, beside the "
                       "Linux build's bench_window_child, in every round."),
        QStringLiteral("EXE"));
    const QCommandLineOption wineOption(QStringLiteral("wine"),
                                        QStringLiteral("The wine command (default wine)."),
                                        QStringLiteral("PROGRAM"), QStringLiteral("wine"));
    parser.addOptions({roundsOption, serversOption, windowsOption, wineOption});
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    // The count is held to 1..255, however the option is given.
    const int count = std::clamp(parser.value(serversOption).toInt(), 1, 255);

    zorvek::ServerProcess servers;
    if (!servers.start({QStringLiteral("--servers"), QString::number(count)})) {
        std::fprintf(stderr, "bench_refresh: %s\n", qPrintable(servers.errorString()));
        return 1;
    }
    // The floor queries the same server ports as the window, through plain sockets.
    zorvek::PlainQueryLoop plain(servers.ports());
    if (!plain.open()) {
        std::fprintf(stderr, "bench_refresh: cannot open the plain sockets\n");
        return 1;
    }
    // Without quakestat the bench still runs. Its rows print "not run", and the ratios against it
    // are left out.
    const bool haveQstat = zorvek::QstatRun::available();
    if (!haveQstat)
        std::fprintf(stderr, "bench_refresh: /usr/bin/quakestat is missing (Debian package qstat)\n");
    const std::string hosts = servers.hostsFile().toStdString();
    // The defaults run gets no extra arguments. Each run writes to its own output file beside the
    // hosts file, so the two cannot overwrite each other.
    const zorvek::QstatRun qstatDefaults(hosts, {}, hosts + ".defaults.out");
    const zorvek::QstatRun qstatTuned(hosts, {"-maxsim", "255", "-sendinterval", "0"}, hosts + ".tuned.out");

    zorvek::BenchWindow bench;
    // The window must complete its first refresh before anything is measured. Otherwise the bench
    // reports how many replies came and exits.
    if (!bench.start(servers.listHost(), count)) {
        std::fprintf(stderr, "bench_refresh: the window's first refresh got %d of %d replies\n",
                     bench.repliedThisRound(), count);
        return 1;
    }
    zorvek::frmMain& window = bench.window();

    // The same window in processes of their own: the Linux build and the Windows build under
    // Wine, each refreshed once in every round after the window above.
    std::vector<std::unique_ptr<zorvek::WindowChild>> children;
    if (parser.isSet(windowsOption)) {
        children.push_back(std::make_unique<zorvek::WindowChild>(QStringLiteral("Linux build")));
        children.push_back(std::make_unique<zorvek::WindowChild>(QStringLiteral("Windows build under Wine")));
        // The Wine child starts only if the Linux child started. Its start is allowed 120000
        // against the Linux child's 10000.
        const bool started =
            children[0]->start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_window_child"),
                               {}, servers.listHost(), count, 10000) &&
            children[1]->start(parser.value(wineOption), {parser.value(windowsOption)}, servers.listHost(),
                               count, 120000);
        if (!started) {
            // Only children that report an error are printed. A child that was never started has
            // nothing to show.
            for (const auto& child : children)
                if (!child->errorString().isEmpty())
                    std::fprintf(stderr, "bench_refresh: the %s child: %s\n", qPrintable(child->name()),
                                 qPrintable(child->errorString()));
            return 1;
        }
    }
    // Both vectors are indexed in parallel with children, one slot per child.
    std::vector<std::vector<double>> childMs(children.size());
    std::vector<int> childShort(children.size(), 0);

    const double loadBefore = zorvek::LoadAverage();
    std::vector<double> windowMs, sendMs, handledMs, plainMs, defaultsMs, tunedMs, spawnMs;
    int windowShort = 0, plainShort = 0, unpainted = 0;
    // These start at the full count and keep the lowest value of any counted round, so the note
    // shows the worst round rather than the last.
    int defaultsAnswered = count, tunedAnswered = count;
    std::string qstatLine;
    std::vector<double> paints;
    // Round 0 warms every path up and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        const bool counted = round > 0;

        const zorvek::PlainQueryLoop::Round floor = plain.run();
        if (counted) {
            // Microseconds are converted to milliseconds so every row of the table shares one
            // unit.
            plainMs.push_back(floor.micros / 1000);
            plainShort += floor.answered < count;
        }

        // The cost of starting a process is measured in every pass, because each quakestat run
        // pays it.
        const double spawned = zorvek::ProcessStartMicros();
        if (counted)
            spawnMs.push_back(spawned / 1000);
        if (haveQstat) {
            const zorvek::QstatRun::Result d = qstatDefaults.run();
            const zorvek::QstatRun::Result t = qstatTuned.run();
            if (counted) {
                defaultsMs.push_back(d.micros / 1000);
                tunedMs.push_back(t.micros / 1000);
                defaultsAnswered = std::min(defaultsAnswered, d.answered);
                tunedAnswered = std::min(tunedAnswered, t.answered);
                if (qstatLine.empty())
                    qstatLine = t.firstServerLine;
            }
        }

        // Handler times are cleared when the first counted round begins, so the warm-up round is
        // kept out of the per-reply figures.
        if (round == 1)
            bench.clearHandlerTimes();
        const zorvek::BenchWindow::Round r = bench.refresh(5000);
        if (counted) {
            windowShort += !r.complete;
            unpainted += r.complete && !r.paintedAfterLast;
            // Rounds that fell short add nothing to the timing medians, while send times and paint
            // counts are kept for every counted round.
            if (r.complete) {
                windowMs.push_back(r.paintedMs);
                handledMs.push_back(r.handledMs);
            }
            sendMs.push_back(r.sendMs);
            paints.push_back(r.paints);
        }

        for (std::size_t k = 0; k < children.size(); ++k) {
            if (round == 1)
                children[k]->clearHandlerTimes();
            const zorvek::WindowChild::Round r = children[k]->round();
            if (counted) {
                childShort[k] += !r.complete;
                if (r.complete)
                    childMs[k].push_back(r.paintedMs);
            }
        }
    }

    // What one paint of the whole server list costs (all visible rows), for the share
    // of painting in the rounds above.
    std::vector<double> repaintUs;
    // Each of the 20 repaints is timed on its own. The summary then shows what a single full paint
    // of the list costs, apart from replies.
    for (int k = 0; k < 20; ++k) {
        const Clock::time_point start = Clock::now();
        window.findChild<QTreeWidget*>(QStringLiteral("listServers"))->viewport()->repaint();
        repaintUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const Summary repaint = zorvek::Summarize(repaintUs);

    const Summary a = zorvek::Summarize(windowMs);
    const Summary aSend = zorvek::Summarize(sendMs);
    const Summary aHandled = zorvek::Summarize(handledMs);
    const Summary bTuned = zorvek::Summarize(tunedMs);
    const Summary bDefaults = zorvek::Summarize(defaultsMs);
    const Summary c = zorvek::Summarize(plainMs);
    const Summary spawn = zorvek::Summarize(spawnMs);
    const Summary reply = zorvek::Summarize(bench.handlerMicros());
    const Summary paint = zorvek::Summarize(paints);

    std::printf(
        "Refresh of %d emulated CoD4 servers on loopback (replies of %d bytes and more), %d rounds, one run; "
        "load average %.2f before, %.2f after\n",
        count, servers.replyBytes(), rounds, loadBefore, zorvek::LoadAverage());
    std::printf("  %-58s %8s %8s %8s\n", "milliseconds", "median", "min", "max");
    printRow("(a) main window: SendQuery start -> all replies handled+painted", a);
    printRow("    of which SendQuery itself (255 sends, rows reset)", aSend);
    printRow("    start -> last reply handled (before the final paint)", aHandled);
    char note[96];
    std::snprintf(note, sizeof note, "answered %d/%d", tunedAnswered, count);
    printRow("(b) quakestat -maxsim 255 -sendinterval 0 (tuned)", bTuned, haveQstat ? note : "not run");
    std::snprintf(note, sizeof note, "answered %d/%d", defaultsAnswered, count);
    printRow("(b) quakestat, defaults", bDefaults, haveQstat ? note : "not run");
    printRow("    process start alone (/bin/true), paid inside (b)", spawn);
    std::snprintf(note, sizeof note, "short rounds %d", plainShort);
    printRow("(c) floor: plain sockets, epoll, no parsing", c, note);
    std::printf("  window: rounds without all replies %d; list paints per round median %.0f; rounds whose "
                "last reply changed nothing visible %d\n",
                windowShort, paint.median, unpainted);
    std::printf("  one full paint of the server list (%d rows visible): median %.2f ms, min %.2f ms\n",
                visibleRows(window), repaint.median / 1000, repaint.min / 1000);
    if (!qstatLine.empty())
        std::printf("  quakestat shows e.g.: %s\n", qstatLine.c_str());

    std::printf("Ratios (median / median; min / min)\n");
    if (haveQstat) {
        // The tuned target is met when the window's median is at most quakestat's. The defaults
        // target needs at most half: with a window median of 40 ms, a defaults median of 80 ms
        // passes and 81 ms does not.
        std::printf("  (a)/(b tuned)    %6.2fx  %6.2fx   target <= 1.0x: %s\n", a.median / bTuned.median,
                    a.min / bTuned.min, verdict(a.median <= bTuned.median));
        std::printf("  (a)/(b defaults) %6.2fx  %6.2fx   target <= 0.5x: %s\n", a.median / bDefaults.median,
                    a.min / bDefaults.min, verdict(a.median <= 0.5 * bDefaults.median));
    }
    std::printf("  (a)/(c)          %6.2fx  %6.2fx\n", a.median / c.median, a.min / c.min);
    if (!children.empty()) {
        std::printf(
            "The window in a child process of its own, driven round by round (milliseconds, SendQuery "
            "start -> all replies handled+painted)\n");
        std::vector<zorvek::Summary> refresh;
        for (std::size_t k = 0; k < children.size(); ++k) {
            refresh.push_back(zorvek::Summarize(childMs[k]));
            // finish() ends the child and gives the summary of its per-reply handler times.
            const zorvek::Summary handler = children[k]->finish();
            std::snprintf(note, sizeof note, "short rounds %d; one reply p50 %.1f us, p99 %.1f us",
                          childShort[k], handler.median, handler.p99);
            const std::string name = (k == 0 ? "(d) " : "(e) ") + children[k]->name().toStdString();
            printRow(name.c_str(), refresh.back(), note);
        }
        // Indexing 0 and 1 holds here because children is either empty or filled with both entries
        // together.
        std::printf("  (e)/(d) Wine over Linux %6.2fx  %6.2fx   (median / median; min / min)\n",
                    refresh[1].median / refresh[0].median, refresh[1].min / refresh[0].min);
    }
    std::printf("One reply handled (sockCOD_DataArrival: parse, row, column sizing) at %d rows, %d replies\n",
                count, reply.count);
    // The reply target is judged on the 99th percentile, so a few slow replies can miss it even
    // when the median is far below 50 us.
    std::printf("  median %.1f us, p90 %.1f us, p99 %.1f us, max %.1f us   target < 50 us (p99): %s\n",
                reply.median, reply.p90, reply.p99, reply.max, verdict(reply.p99 < 50));
    // The exit status is 0 even when a target is missed; only setup failures end the run with 1.
    return 0;
}
