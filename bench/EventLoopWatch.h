#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace zorvek {

// Runs the event loop for ms milliseconds, or until quit is called on the loop given to
// `start` first. QTest::qWait and qWaitFor sleep up to 10 ms between their passes, which
// an EventLoopWatch would count as blocked time of the program; this loop only ever waits
// in the event dispatcher itself. False when the time ran out before the loop was quit.
bool RunEventLoop(int ms, const std::function<void(QEventLoop&)>& start = {});

// Measures how long the event loop is kept from running: a 1-ms timer ticks while
// the loop is free, so the longest gap between two ticks is the longest blocked time.
class EventLoopWatch : public QObject
{
    Q_OBJECT

public:
    explicit EventLoopWatch(QObject* parent = nullptr);

    void start();
    void stop();
    // The longest gap between ticks in milliseconds (a free loop shows about 1 ms).
    double longestGapMs() const { return m_longestMs; }
    // All gaps seen, in milliseconds.
    const std::vector<double>& gapsMs() const { return m_gapsMs; }

private:
    void tick();

    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    double m_longestMs = 0;
    std::vector<double> m_gapsMs;
};

} // namespace zorvek
