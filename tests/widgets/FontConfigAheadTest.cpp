// The font configuration read ahead: the reading runs on a thread of its own, wait() returns
// only once it is done, and on Linux the reader of Qt's own fontconfig is found in the process.
#include <atomic>
#include <future>
#include <thread>

#include <QtGlobal>

#include <gtest/gtest.h>

#include "widgets/FontConfigAhead.h"

namespace zorvek::test {
namespace {

TEST(FontConfigAheadTest, ReadsBesideTheCallerAndWaitReturnsWhenDone)
{
    std::promise<std::thread::id> running;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> done = false;
    FontConfigAhead ahead([&running, released, &done] {
        running.set_value(std::this_thread::get_id());
        released.wait();
        done = true;
    });
    EXPECT_TRUE(ahead.started());
    EXPECT_NE(running.get_future().get(), std::this_thread::get_id());
    EXPECT_FALSE(done);
    release.set_value();
    ahead.wait();
    EXPECT_TRUE(done);
    ahead.wait(); // a second wait has nothing left to wait for
}

TEST(FontConfigAheadTest, FindsTheFontConfigurationQtReads)
{
    FontConfigAhead ahead;
#ifdef Q_OS_WIN
    // Qt draws text with the system's own fonts there: nothing to read ahead.
    EXPECT_FALSE(ahead.started());
#else
    EXPECT_TRUE(ahead.started());
#endif
    ahead.wait();
}

} // namespace
} // namespace zorvek::test
