/*
 * Runs a nested event loop bounded by a single-shot timer, and measures how long the loop is kept
 * from running by timing the gaps between ticks of a 1-ms precise timer. start clears the record,
 * each tick appends the gap since the previous tick, and stop adds one last gap up to the moment
 * it is called.
 */
#include "EventLoopWatch.h"

namespace zorvek {

bool RunEventLoop(int ms, const std::function<void(QEventLoop&)>& start)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // The timer's lambda sets timedOut before quitting, so a quit coming through start's
    // connection leaves it false and the result true.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(ms);
    if (start)
        start(loop);
    loop.exec();
    return !timedOut;
}

EventLoopWatch::EventLoopWatch(QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &EventLoopWatch::tick);
}

void EventLoopWatch::start()
{
    m_longestMs = 0;
    m_gapsMs.clear();
    m_last = std::chrono::steady_clock::now();
    m_timer.start();
}

void EventLoopWatch::stop()
{
    m_timer.stop();
    tick(); // a block that lasted until now counts too
}

void EventLoopWatch::tick()
{
    const auto now = std::chrono::steady_clock::now();
    const double gap = std::chrono::duration<double, std::milli>(now - m_last).count();
    m_last = now;
    m_gapsMs.push_back(gap);
    m_longestMs = std::max(m_longestMs, gap);
}

} // namespace zorvek
