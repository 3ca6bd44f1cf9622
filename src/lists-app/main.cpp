// zorvek-lists: for the people who run a list host. Builds the server lists from an editable
// source, checks lists and live hosts as the browser reads them, probes the listed servers
// and finds servers through the games' master servers.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "common/EventDispatcher.h"
#include "lists-app/ListsCommands.h"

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
