// zorvek-lists: for the people who run a list host. Builds the server lists from an editable
// source, checks lists and live hosts as the browser reads them, probes the listed servers
// and finds servers through the games' master servers.
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "common/EventDispatcher.h"
#include "lists-app/ListsCommands.h"

namespace {

int run(QStringList args)
{
    if (args.isEmpty())
        return zorvek::RunHelp(true);
    const QString command = args.takeFirst();
    if (command == QLatin1String("build"))
        return zorvek::RunBuild(args);
    if (command == QLatin1String("check"))
        return zorvek::RunCheck(args);
    if (command == QLatin1String("probe"))
        return zorvek::RunProbe(args);
    if (command == QLatin1String("discover"))
        return zorvek::RunDiscover(args);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help"))
        return zorvek::RunHelp(false);
    std::fprintf(stderr, "zorvek-lists: neznámý příkaz „%s“\n", command.toUtf8().constData());
    return zorvek::RunHelp(true);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    SetConsoleOutputCP(CP_UTF8); // the messages are UTF-8
#endif
    zorvek::ChooseEventDispatcher();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvek-lists"));

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int status = run(args);
    // A command's output is out and its files are written when it returns: the process ends
    // there, and the system frees what is left faster than a teardown of Qt's objects would
    // (a probe's whole run is a few milliseconds). Sanitizer builds end normally, so that the
    // leak check runs.
    std::fflush(stdout);
    std::fflush(stderr);
#ifndef ZORVEK_FULL_EXIT
    std::_Exit(status);
#endif
    return status;
}
