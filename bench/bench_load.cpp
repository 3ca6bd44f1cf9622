// The window under load: the refresh button pressed 100 times in a row with 255 servers
// answering, and 255 servers answering at once with 1,400-byte replies. Prints the
// longest time the event loop was blocked and the peak memory of each.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BenchProcess.h"
#include "BenchWindow.h"
#include "EventLoopWatch.h"
#include "MemoryUse.h"
#include "ServerProcess.h"
#include "Stats.h"
#include "app/frmMain.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds as a fraction, read from the steady clock so that changes to the wall clock
// during a run cannot shift the figures.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Figures of one scenario. The scenario fills them in, and finish() fills in the rest after the
// run. Memory is in KiB and is shown in MiB only when printed.
struct Outcome
{
    bool complete = false;
    double totalMs = 0;
    double longestGapMs = 0;
    double p99GapMs = 0;
    double longestClickMs = 0;
    // The slowest single reply handler, in microseconds, among those the bench recorded since the
    // last clearHandlerTimes().
    double longestReplyUs = 0;
    long startKiB = 0;
    // The high-water mark since ResetPeakResident(), so it covers only this scenario and not the
    // window's start or an earlier scenario.
    long peakKiB = 0;
};

// Lets whatever the run left queued happen while still watched, then takes the figures.
void finish(Outcome& o, zorvek::EventLoopWatch& watch, zorvek::BenchWindow& bench)
{
    // Replies and paints that are still queued arrive during these 200 ms while the watch still
    // runs. Stopping the watch first would hide any stall they cause. totalMs is taken before this
    // call, so the settle time is not counted in it.
    zorvek::RunEventLoop(200);
    watch.stop();
    o.longestGapMs = watch.longestGapMs();
    // Besides the single worst gap, the 99th percentile shows whether stalls were common or a
    // single outlier.
    o.p99GapMs = zorvek::Summarize(watch.gapsMs()).p99;
    o.longestReplyUs = zorvek::Summarize(bench.handlerMicros()).max;
    o.peakKiB = zorvek::PeakResidentKiB();
}

// One click on the refresh button, timed.
double click(zorvek::frmMain& window)
{
    const Clock::time_point start = Clock::now();
    // The button is found by its object name on each click. The time taken therefore includes the
    // lookup as well as the click handler that the simulated click runs.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdResponse")), Qt::LeftButton);
    return msSince(start);
}

void print(const char* name, const Outcome& o)
{
    std::printf("  %s\n", name);
    std::printf(
        "    event loop blocked at most %.2f ms (p99 gap between 1-ms ticks %.2f ms); whole run %.0f ms%s\n",
        o.longestGapMs, o.p99GapMs, o.totalMs, o.complete ? "" : "; NOT ALL REPLIES CAME");
    std::printf("    longest click handler %.2f ms, longest reply handler %.1f us\n", o.longestClickMs,
                o.longestReplyUs);
    std::printf("    peak memory (VmHWM) %.1f MiB, resident before %.1f MiB\n", o.peakKiB / 1024.0,
                o.startKiB / 1024.0);
}

// 100 clicks, each its own event as a user's would be, as fast as the loop allows;
// then the replies to the last refresh.
Outcome hundredClicks(zorvek::BenchWindow& bench, int clicks)
{
    Outcome o;
    zorvek::frmMain& window = bench.window();
    zorvek::EventLoopWatch watch;
    bench.clearHandlerTimes();
    // The peak is reset before the resident size is read, so peakKiB and startKiB describe the
    // same scenario.
    zorvek::ResetPeakResident();
    o.startKiB = zorvek::ResidentKiB();
    int done = 0;
    // This is set inside the RunEventLoop callback before the first click is queued, so it already
    // points at the loop by the time next() reaches quit().
    QEventLoop* running = nullptr;
    // The lambda captures itself by reference and queues itself again with a zero timer. Each
    // click is then a separate event, and the watch's ticks can run in between. With clicks=100,
    // done counts up to 99 while rescheduling; the hundredth click starts the round and leaves the
    // loop.
    std::function<void()> next = [&] {
        o.longestClickMs = std::max(o.longestClickMs, click(window));
        if (++done < clicks) {
            QTimer::singleShot(0, &bench, next);
        } else {
            // The round begins only after the last click, so waitForRound below counts the replies
            // to the final refresh alone.
            bench.beginRound();
            running->quit();
        }
    };
    const Clock::time_point start = Clock::now();
    watch.start();
    const bool allClicked = zorvek::RunEventLoop(30000, [&](QEventLoop& loop) {
        running = &loop;
        QTimer::singleShot(0, &bench, next);
    });
    // If the clicks did not all run, the && skips the wait and the outcome stays incomplete.
    o.complete = allClicked && bench.waitForRound(10000);
    o.totalMs = msSince(start);
    finish(o, watch, bench);
    return o;
}

// Refreshes whose 255 replies all arrive at once.
Outcome burstRefreshes(zorvek::BenchWindow& bench, int refreshes)
{
    Outcome o;
    // This starts true and is ANDed with each round. A single short round then marks the whole run
    // incomplete, and the wait is placed first so it still runs every round.
    o.complete = true;
    zorvek::EventLoopWatch watch;
    bench.clearHandlerTimes();
    zorvek::ResetPeakResident();
    o.startKiB = zorvek::ResidentKiB();
    const Clock::time_point start = Clock::now();
    watch.start();
    for (int r = 0; r < refreshes; ++r) {
        o.longestClickMs = std::max(o.longestClickMs, click(bench.window()));
        bench.beginRound();
        o.complete = bench.waitForRound(10000) && o.complete;
        // A short pause of 5 ms drains what the round left queued before the next click.
        zorvek::RunEventLoop(5);
    }
    o.totalMs = msSince(start);
    finish(o, watch, bench);
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    zorvek::PrepareBenchProcess();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption clicksOption(QStringLiteral("clicks"),
                                          QStringLiteral("Refresh clicks (default 100)."),
                                          QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption burstsOption(QStringLiteral("bursts"),
                                          QStringLiteral("Refreshes answered at once (default 20)."),
                                          QStringLiteral("N"), QStringLiteral("20"));
    parser.addOptions({clicksOption, burstsOption});
    parser.process(app);
    // toInt() gives 0 for text that is not a number, so a bad value becomes 1 rather than 0 or a
    // negative count.
    const int clicks = std::max(1, parser.value(clicksOption).toInt());
    const int bursts = std::max(1, parser.value(burstsOption).toInt());
    constexpr int kServers = 255;

    Outcome clicked, burst;
    int burstBytes = 0;
    {
        zorvek::ServerProcess servers;
        auto bench = std::make_unique<zorvek::BenchWindow>();
        // The window is started only if the servers came up, because || stops at the first
        // failure.
        if (!servers.start({QStringLiteral("--servers"), QString::number(kServers)}) ||
            !bench->start(servers.listHost(), kServers)) {
            std::fprintf(stderr, "bench_load: the window did not start against %d servers\n", kServers);
            return 1;
        }
        clicked = hundredClicks(*bench, clicks);
    }
    {
        zorvek::ServerProcess servers;
        auto bench = std::make_unique<zorvek::BenchWindow>();
        if (!servers.start({QStringLiteral("--servers"), QString::number(kServers),
                            QStringLiteral("--reply-bytes"), QStringLiteral("1400"),
                            QStringLiteral("--burst")}) ||
            !bench->start(servers.listHost(), kServers)) {
            std::fprintf(stderr, "bench_load: the window did not start against %d servers\n", kServers);
            return 1;
        }
        // The reply size is taken from the server process itself, so the label reports what was
        // really served.
        burstBytes = servers.replyBytes();
        burst = burstRefreshes(*bench, bursts);
    }

    std::printf("Load on the main window (offscreen), %d emulated CoD4 servers on loopback, one run\n",
                kServers);
    // snprintf cuts a label longer than 159 characters instead of overflowing the buffer.
    char name[160];
    std::snprintf(name, sizeof name, "refresh button clicked %d times in a row, each click its own event",
                  clicks);
    print(name, clicked);
    std::snprintf(name, sizeof name, "%d refreshes, all %d servers answering at once with %d-byte replies",
                  bursts, kServers, burstBytes);
    print(name, burst);
    // The exit status is 0 only when both scenarios received every reply. The timings themselves
    // never fail the run.
    return clicked.complete && burst.complete ? 0 : 1;
}
