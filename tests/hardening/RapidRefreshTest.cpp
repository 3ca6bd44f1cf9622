// Many refreshes in a row against a full list: every server's reply to the last still shows.
#include <functional>
#include <numeric>
#include <vector>

#include <QPushButton>
#include <QTimer>

#include "sample-host/ServerProfile.h"
#include "support/MainWindowFixture.h"

namespace zorvek::test {
namespace {

using RapidRefreshTest = MainWindowFixture;

TEST_F(RapidRefreshTest, EveryServerAnswersTheLastOfAHundredRefreshes)
{
    std::vector<EmulatedGameServer*> list;
    for (int i = 0; i < 255; ++i)
        list.push_back(addServer());
    serveGame(1, list);
    start();
    std::vector<int> all(255);
    std::iota(all.begin(), all.end(), 1);
    ASSERT_TRUE(waitForReplies(all));

    // Each click its own event, as fast as the event loop takes them, as a user's would be.
    int clicks = 0;
    std::function<void()> click = [&] {
        QTest::mouseClick(cmdResponse(*window), Qt::LeftButton);
        if (++clicks < 100)
            QTimer::singleShot(0, window.get(), click);
    };
    QTimer::singleShot(0, window.get(), click);
    // Natively the hundred clicks take a few seconds. Under Wine each click comes only after
    // the arrivals of the one before it are handled, and every datagram, of the window's
    // sockets and of these servers that answer from this same process, goes through
    // wineserver: about half a second a click, more than a minute in all on a slow machine.
    ASSERT_TRUE(waitFor([&] { return clicks == 100; }, 240000));
    EXPECT_TRUE(waitForReplies(all)) << "replied: " << [&] {
        int n = 0;
        for (int slot : all)
            n += window->serverTable()[slot].Replied;
        return n;
    }();
}

} // namespace
} // namespace zorvek::test
