#include <QApplication>

#include "app/frmMain.h"
#include "common/EventDispatcher.h"
#include "widgets/FontConfigAhead.h"
#include "widgets/Fonts.h"

int main(int argc, char** argv)
{
    zorvek::ChooseEventDispatcher();
    // The font configuration is read, and the stand-ins of missing font families found, while
    // QApplication connects to the display.
    zorvek::FontConfigAhead fontConfig(zorvek::FontFamilies());
    QApplication app(argc, argv);
    fontConfig.wait();
    zorvek::UseStandIns(fontConfig.standIns());
    // The desktop knows the program's windows by these: the application id names the desktop
    // entry and the icon (and is the window's app id on Wayland); the application name is the
    // X11 window class, the desktop entry's StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZORVEK_APP_ID));
    QCoreApplication::setApplicationName(QStringLiteral("zorvek"));
    zorvek::frmMain window(zorvek::frmMain::DefaultOptions());
    // Every window, message boxes too, carries the main window's icon: the program's windows
    // are the main window's children and take it from there, and the application's icon,
    // set once the main window has its own (start-up's message boxes may come first), gives
    // it to any other. (Set while the main window had none, X11 would get the icon's pixels
    // as the application's icon and then again as the window's own.)
    QObject::connect(&window, &QWidget::windowIconChanged, &app, &QApplication::setWindowIcon);
    window.Form_Load();
    window.show();
    return app.exec();
}
