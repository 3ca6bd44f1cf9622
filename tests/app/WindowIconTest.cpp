// The program's own icon: the main window carries it at every size the desktop asks for,
// and the info window and the found-players window carry the same.
#include <vector>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSignalSpy>

#include "app/AppIcon.h"
#include "app/frmInfo.h"
#include "search/frmPlayers.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAction.h"
#include "support/XProp.h"

namespace zorvek::test {
namespace {

class WindowIconTest : public MainWindowFixture
{
};

// The same picture at a size: the icons may be copies, the pixels must agree.
QImage at(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(WindowIconTest, EveryWindowCarriesTheProgramsIcon)
{
    ServerProfile profile;
    profile.game = 1;
    profile.players = {{"Hrac", 10, 20}};
    serveGame(1, {addServer(profile)});
    // The poster of the info window is kept in the levelshots folder.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("levelshots")));
    host.setDefaultInfo();

    QIcon infoIcon;
    ModalAction<frmInfo> info([&](frmInfo* w) {
        infoIcon = w->windowIcon();
        w->reject();
    });
    start();
    QCoreApplication::processEvents();
    ASSERT_EQ(info.runs(), 1);

    const QIcon icon = window->windowIcon();
    QList<int> sizes;
    for (const QSize& size : icon.availableSizes())
        sizes << size.width();
    EXPECT_EQ(sizes, (QList<int>{16, 32, 48, 64, 128, 256}));
    EXPECT_FALSE(at(icon, 32).isNull());
    EXPECT_EQ(at(infoIcon, 32), at(icon, 32));

    ASSERT_TRUE(waitForReplies({1}));
    QIcon playersIcon;
    ModalAction<frmPlayers> players([&](frmPlayers* w) {
        playersIcon = w->windowIcon();
        w->reject();
    });
    editSearch(*window)->setText(QStringLiteral("Hrac"));
    QTest::keyClick(editSearch(*window), Qt::Key_Return);
    ASSERT_EQ(players.runs(), 1);
    EXPECT_EQ(at(playersIcon, 16), at(icon, 16));
    EXPECT_EQ(at(playersIcon, 256), at(icon, 256));
}

// The sizes of the icon that the X server holds for a window (_NET_WM_ICON), as xprop lists them.
QList<int> x11IconSizes(WId window)
{
    const QString printed = XProp(window, {QStringLiteral("_NET_WM_ICON")});
    EXPECT_FALSE(printed.startsWith(QStringLiteral("<xprop failed"))) << printed.toStdString();
    QList<int> sizes;
    const QRegularExpression icon(QStringLiteral("Icon \\((\\d+) x (\\d+)\\):"));
    for (auto match = icon.globalMatch(printed); match.hasNext();) {
        const QRegularExpressionMatch size = match.next();
        EXPECT_EQ(size.captured(1), size.captured(2));
        sizes << size.captured(1).toInt();
    }
    return sizes;
}

// The window manager gets every size of the icon from the main window, which is made with no
// application icon set (the program sets that only once the main window has its own).
TEST_F(WindowIconTest, X11HoldsEverySizeOfTheMainWindowsIcon)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP()
            << "needs the X11 platform; ctest runs this case again under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(QApplication::windowIcon().isNull());
    frmMain& w = start();
    ASSERT_TRUE(waitFor([&] { return w.testAttribute(Qt::WA_SetWindowIcon); }));
    QGuiApplication::sync(); // the icon has reached the X server
    EXPECT_EQ(x11IconSizes(w.winId()), (QList<int>{16, 32, 48, 64, 128, 256}));
}

// What happened to a window, in order: "paint" for each paint event, "icon" when it took an icon.
class WindowEvents : public QObject
{
public:
    explicit WindowEvents(QWidget* window) : m_window(window)
    {
        window->installEventFilter(this);
        connect(window, &QWidget::windowIconChanged, this, [this] { seen << QStringLiteral("icon"); });
    }
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            seen << QStringLiteral("paint");
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
};

// The main window's first frame does not wait for its icon (on X11 all its pictures go to the
// X server when it is set): the window takes it once that frame is painted. A window shown but
// not painted (on another desktop, say) takes it a moment later all the same.
TEST_F(WindowIconTest, TheMainWindowTakesItsIconAfterItsFirstFrame)
{
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen ? "painted" : "never painted");
        window = std::make_unique<frmMain>(options());
        window->Form_Load();
        window->setUpdatesEnabled(onScreen); // no paint at all, as on a desktop not looked at
        WindowEvents events(window.get());
        QSignalSpy iconSet(window.get(), &QWidget::windowIconChanged);
        window->show();
        ASSERT_TRUE(iconSet.wait(5000));
        const QStringList expected = onScreen ? QStringList{"paint", "icon"} : QStringList{"icon"};
        EXPECT_EQ(events.seen.mid(0, 2), expected);
        QList<int> sides;
        for (const QSize& size : window->windowIcon().availableSizes())
            sides << size.width();
        EXPECT_EQ(sides, (QList<int>{16, 32, 48, 64, 128, 256}));
        QCoreApplication::processEvents();
        EXPECT_EQ(iconSet.count(), 1); // taken once
    }
}

// A message box of start-up opens before the main window is on screen; it carries the icon,
// which the main window takes as the box is made. The application's icon follows the main
// window's, as the program links them.
TEST_F(WindowIconTest, AMessageBoxBeforeTheFirstFrameCarriesTheIcon)
{
    host.setErrorPage(ListHost::ListPath(1));
    window = std::make_unique<frmMain>(options());
    QObject::connect(window.get(), &QWidget::windowIconChanged, qApp, &QApplication::setWindowIcon);
    window->Form_Load();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].iconSides, (QList<int>{16, 32, 48, 64, 128, 256}));
    EXPECT_EQ(QApplication::windowIcon().availableSizes().size(), 6);
    QApplication::setWindowIcon(QIcon()); // as the other cases find it
}

// The pictures are read when a size is asked for: between two pictures the larger is scaled
// down, beyond the largest that one is given, and each is the picture of its own size, with
// the file's own pixels, not premultiplied (the form in which X11 takes a window's icon).
TEST(AppIconTest, EverySizeComesFromItsPicture)
{
    const QIcon icon = AppIcon();
    EXPECT_EQ(icon.actualSize(QSize(24, 24)), QSize(24, 24));
    EXPECT_EQ(icon.pixmap(QSize(24, 24)).size(), QSize(24, 24));
    EXPECT_EQ(icon.actualSize(QSize(1000, 1000)), QSize(256, 256));
    EXPECT_EQ(icon.pixmap(QSize(1000, 1000)).size(), QSize(256, 256));
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage picture(QStringLiteral(":/zorvek/icons/zorvek-%1.png").arg(size));
        ASSERT_FALSE(picture.isNull()) << size;
        EXPECT_EQ(icon.pixmap(QSize(size, size)).toImage().format(), QImage::Format_ARGB32) << size;
        EXPECT_EQ(at(icon, size), picture.convertToFormat(QImage::Format_ARGB32)) << size;
    }
    EXPECT_FALSE(icon.pixmap(QSize(32, 32), QIcon::Disabled).isNull());
}

// Pictures read once are kept in the application's pixmap cache: a second icon (every window
// makes one) draws the same pictures from there, scaled and disabled alike.
TEST(AppIconTest, PicturesKeptInTheCacheAreTheSamePictures)
{
    QPixmapCache::clear();
    const QIcon read = AppIcon();
    std::vector<QImage> expected;
    for (const int size : {16, 24, 32, 48, 64, 100, 128, 256})
        expected.push_back(at(read, size));
    const QImage disabled = read.pixmap(QSize(32, 32), QIcon::Disabled).toImage();

    const QIcon kept = AppIcon();
    std::size_t i = 0;
    for (const int size : {16, 24, 32, 48, 64, 100, 128, 256})
        EXPECT_EQ(at(kept, size), expected[i++]) << size;
    EXPECT_EQ(kept.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), disabled);
}

} // namespace
} // namespace zorvek::test
