// zorvek-levelshots: makes the browser's map pictures (levelshots) from the archives of the
// games that the player has installed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "common/EventDispatcher.h"
#include "launch/GameLocator.h"
#include "levelshots-app/LevelshotsRun.h"
#include "levelshots-app/LevelshotsWindow.h"
#include "registry/SystemRegistry.h"
#include "registry/cRegistry.h"

namespace {

void PrintLines(const std::vector<std::string>& lines, std::FILE* to)
{
    for (const std::string& line : lines)
        std::fprintf(to, "%s\n", line.c_str());
}

bool WantsWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--window")
            return true;
    }
    return false;
}

int Run()
{
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    std::string error;
    const std::optional<zorvek::LevelshotsOptions> options = zorvek::ParseLevelshotsArgs(args, error);
    if (!options) {
        std::fprintf(stderr, "zorvek-levelshots: %s\n\n%s", error.c_str(), zorvek::LevelshotsHelp().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(zorvek::LevelshotsHelp().c_str(), stdout);
        return 0;
    }

    zorvek::cRegistry registry(zorvek::MakeSystemRegistryBackend());
    zorvek::LevelshotsPlaces places;
    // The browser sits in the same folder as this program.
    places.programFolder = QCoreApplication::applicationDirPath();
    places.environment = zorvek::ProcessDataEnvironment();
    places.registry = &registry;
    places.searchHome = zorvek::SystemSearchHome();
    places.defaultPrefix = QFile::decodeName(zorvek::DefaultWinePrefix().c_str());

    if (options->window) {
        zorvek::LevelshotsWindow window(*options, places);
        window.show();
        window.start();
        QApplication::exec();
        return window.status();
    }
    const zorvek::LevelshotsRun run = zorvek::RunLevelshots(*options, places);
    PrintLines(zorvek::ReportLines(run), run.status == 0 ? stdout : stderr);
    return run.status;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    SetConsoleOutputCP(CP_UTF8); // the messages are UTF-8
#endif
    zorvek::ChooseEventDispatcher();
    // Told before the application exists: the window needs a display, the console run does not.
    const bool window = WantsWindow(argc, argv);
#ifdef Q_OS_WIN
    // Started for its window (from the Start menu) a console of its own is no use: let it go.
    // A console shared with the one who started it stays.
    if (window) {
        DWORD processes[2];
        if (GetConsoleProcessList(processes, 2) == 1)
            FreeConsole();
    }
#endif
    std::unique_ptr<QCoreApplication> app;
    if (window)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvek-levelshots"));
    const int status = Run();
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    // Everything is written and closed: the process ends here, without the libraries' own
    // ending. The C++ runtime's ending takes a lock of the MinGW threads library that a thread
    // of the import, caught by the process's end in its own ending, may hold for ever; the
    // process then never ends (seen under Wine, three runs in eighty).
    app.reset();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    return status;
}
