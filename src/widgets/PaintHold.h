#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace zorvek {

// Holds the painting of some widgets through a burst of changes: from hold() until release(),
// or for a frame's time at most, they paint nothing; then each paints once, whole. What
// changes reaches them at once; only the painting waits.
class PaintHold : public QObject
{
public:
    // Longest hold: one frame at 60 Hz. A burst that lasts longer is painted as it stands,
    // and what comes after paints as it comes.
    static constexpr int kLongestHoldMs = 16;

    // `released` runs when a hold ends, before the widgets paint again.
    PaintHold(std::initializer_list<QWidget*> widgets, QObject* parent, std::function<void()> released = {});

    // The longest hold, kLongestHoldMs unless set.
    void setLongestHold(int ms) { m_end.setInterval(ms); }
    // Starts a hold, where one of the widgets is on screen; one already running keeps its end.
    void hold();
    // Ends the hold, if one runs: the widgets paint on the next pass of the event loop.
    void release();
    bool holding() const { return m_holding; }

private:
    std::vector<QPointer<QWidget>> m_widgets;
    std::function<void()> m_released;
    QTimer m_end;
    bool m_holding = false;
};

} // namespace zorvek
