// The sample host: the list host and emulated game servers on loopback, for the demo
// and for trying the browser without the internet.
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSocketNotifier>

#include "common/EventDispatcher.h"
#include "common/GameTable.h"
#include "sample-host/EmulatedMaster.h"
#include "sample-host/ListHost.h"
#include "sample-host/SampleNetwork.h"

namespace {

// The two ends of a local socket pair. The signal handler writes into end 0 and the event loop
// watches end 1. Both stay -1 until installQuitOnSignals creates them.
int g_signalFds[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the byte and quits.
void onSignal(int)
{
    const char byte = 1;
    // A failed write is ignored because a handler cannot report it; the result is kept only to
    // mark it as deliberately unused.
    [[maybe_unused]] const ssize_t n = ::write(g_signalFds[0], &byte, 1);
}

// Turns SIGTERM and SIGINT into an ordinary return from app.exec(): the handler writes one byte,
// the notifier wakes the event loop, and the loop reads the byte and quits. Returns false if the
// pair cannot be made or either handler cannot be installed.
bool installQuitOnSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0)
        return false;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        // Disabled first so that more signals arriving while quitting do not run this slot again.
        notifier->setEnabled(false);
        char byte = 0;
        // Reads the byte so the descriptor does not stay readable.
        [[maybe_unused]] const ssize_t n = ::read(g_signalFds[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // The handlers are installed in order; if SIGTERM fails, SIGINT is never installed.
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing the poster and levelshots needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zorvek::ChooseEventDispatcher();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sample-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the five server lists, the info file and its poster over HTTP on 127.0.0.1, "
                       "and runs emulated game servers on loopback UDP ports."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("HTTP port (default 8780)."),
                                        QStringLiteral("N"), QStringLiteral("8780"));
    const QCommandLineOption levelshotsOption(
        QStringLiteral("levelshots"), QStringLiteral("Write placeholder levelshots of the maps into DIR."),
        QStringLiteral("DIR"));
    const QCommandLineOption serversOption(QStringLiteral("servers"),
                                           QStringLiteral("N more emulated servers in the CoD4 list "
                                                          "(a list holds at most 255 records)."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({portOption, levelshotsOption, serversOption});
    parser.process(app);

    bool ok = false;
    // Non-numeric text fails toUInt. Values above 65535 would wrap in the quint16 cast below, so
    // they are refused. Port 0 passes and makes start pick free ports.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "sample-host: --port needs a number 0..65535\n");
        return 2;
    }
    // Negative counts are refused; a large count is accepted, and start caps it, which is checked
    // after start returns.
    const int extra = parser.value(serversOption).toInt(&ok);
    if (!ok || extra < 0) {
        std::fprintf(stderr, "sample-host: --servers needs a number of 0 or more\n");
        return 2;
    }
    // Installed before the network starts, so this early exit leaves no servers running.
    if (!installQuitOnSignals(app)) {
        std::fprintf(stderr, "sample-host: cannot watch for SIGTERM and SIGINT\n");
        return 1;
    }

    zorvek::SampleNetwork network;
    if (!network.start(static_cast<quint16>(port), extra)) {
        std::fprintf(stderr, "sample-host: %s\n", qPrintable(network.errorString()));
        return 1;
    }
    // Runs only when --levelshots is given; a failure exits with code 1 even though the servers
    // had started.
    if (parser.isSet(levelshotsOption) && !network.writeLevelshots(parser.value(levelshotsOption))) {
        std::fprintf(stderr, "sample-host: cannot write levelshots into %s\n",
                     qPrintable(parser.value(levelshotsOption)));
        return 1;
    }
    // Fewer extra servers than asked means the CoD4 list reached its 255-record limit. This is
    // only a warning, and the host keeps running.
    if (network.extraServerCount() < extra)
        std::fprintf(stderr, "sample-host: a list holds at most 255 records; %d more CoD4 servers run\n",
                     network.extraServerCount());

    std::printf("sample host ready on %s\n", qPrintable(network.listHost()->baseUrl()));
    // Game indexes run from 1 to kGameCount, matching what master(game) takes.
    for (int game = 1; game <= zorvek::kGameCount; ++game)
        std::printf("master server of %.*s on 127.0.0.1:%u\n",
                    static_cast<int>(zorvek::Game(game).GameCaption.size()),
                    zorvek::Game(game).GameCaption.data(),
                    static_cast<unsigned>(network.master(game)->port()));
    // Flushes so that a reader on a pipe sees the ready lines before the event loop starts.
    std::fflush(stdout);
    // Returns when quit() ends the loop after SIGTERM or SIGINT.
    return app.exec();
}
