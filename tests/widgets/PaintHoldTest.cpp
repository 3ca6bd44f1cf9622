// Painting held through a burst of changes: the held widgets paint nothing until the hold
// ends, by release or by itself after a frame, and then each of them paints.
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "widgets/PaintHold.h"

namespace zorvek::test {
namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    int paints(const QWidget* widget) const
    {
        const auto found = m_paints.find(widget);
        return found == m_paints.end() ? 0 : found->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return QObject::eventFilter(watched, event);
    }

private:
    std::map<const QObject*, int> m_paints;
};

// A shown window with three filled children: two to hold, one that is never held.
struct Window
{
    Window()
    {
        for (QWidget*& child : children) {
            child = new QWidget(&window);
            child->setAutoFillBackground(true);
        }
        children[0]->setGeometry(0, 0, 100, 50);
        children[1]->setGeometry(0, 50, 100, 50);
        children[2]->setGeometry(0, 100, 100, 50);
        window.resize(100, 150);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        for (QWidget* child : children)
            counter.watch(child);
    }
    void updateAll()
    {
        for (QWidget* child : children)
            child->update();
    }
    static void runEventLoop()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    QWidget window;
    QWidget* children[3] = {};
    PaintCounter counter;
};

TEST(PaintHoldTest, HeldWidgetsPaintOnlyOnceTheHoldIsReleased)
{
    Window w;
    int paintsAtRelease = -1;
    PaintHold hold({w.children[0], w.children[1]}, nullptr, [&] {
        paintsAtRelease = w.counter.paints(w.children[0]) + w.counter.paints(w.children[1]);
    });

    hold.setLongestHold(600000); // ended here by release() alone, however slow the machine
    hold.hold();
    EXPECT_TRUE(hold.holding());
    for (int change = 0; change < 3; ++change) {
        w.updateAll();
        Window::runEventLoop();
    }
    EXPECT_EQ(w.counter.paints(w.children[0]), 0);
    EXPECT_EQ(w.counter.paints(w.children[1]), 0);
    EXPECT_GE(w.counter.paints(w.children[2]), 1) << "a widget not held paints as usual";

    hold.release();
    EXPECT_FALSE(hold.holding());
    EXPECT_EQ(paintsAtRelease, 0) << "the release callback runs before the widgets paint";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.counter.paints(w.children[1]) > 0; }));
    Window::runEventLoop();
    EXPECT_EQ(w.counter.paints(w.children[0]), 1);
    EXPECT_EQ(w.counter.paints(w.children[1]), 1);

    // Released, they paint as any widget does; a second release does nothing.
    paintsAtRelease = -1;
    hold.release();
    EXPECT_EQ(paintsAtRelease, -1);
    w.children[0]->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.counter.paints(w.children[0]) == 2; }));
}

TEST(PaintHoldTest, AHoldNobodyReleasesEndsByItselfAfterAFrame)
{
    Window w;
    bool released = false;
    PaintHold hold({w.children[0]}, nullptr, [&] { released = true; });
    hold.hold();
    w.updateAll();
    // The event loop runs on its own: the hold's end comes as an event, not from the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.counter.paints(w.children[0]) > 0; }, 2000));
    EXPECT_TRUE(released);
    EXPECT_FALSE(hold.holding());
}

TEST(PaintHoldTest, AWindowNotYetShownIsNotHeldSoItsFirstFramePaintsEverything)
{
    QWidget window;
    auto* child = new QWidget(&window);
    child->setAutoFillBackground(true);
    window.resize(100, 100);
    child->setGeometry(0, 0, 100, 100);
    PaintCounter counter;
    counter.watch(child);
    PaintHold hold({child}, nullptr);
    hold.setLongestHold(600000);
    hold.hold();
    EXPECT_FALSE(hold.holding());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints(child) > 0; }));
}

TEST(PaintHoldTest, AWidgetGoneDuringTheHoldIsLeftOut)
{
    Window w;
    PaintHold hold({w.children[0], w.children[1]}, nullptr);
    hold.setLongestHold(600000);
    hold.hold();
    delete w.children[0];
    w.children[0] = nullptr;
    hold.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.counter.paints(w.children[1]) > 0; }));
}

} // namespace
} // namespace zorvek::test
