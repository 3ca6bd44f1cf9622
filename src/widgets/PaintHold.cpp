/*
 * Turns painting off on the widgets from hold() until release(), which runs either by hand or from
 * the single-shot timer that hold() starts. QPointer entries let a widget be deleted during a
 * hold, and null entries are skipped both when painting is turned off and when it is turned back
 * on.
 */
#include "widgets/PaintHold.h"

#include <algorithm>

#include <QWidget>

namespace zorvek {

PaintHold::PaintHold(std::initializer_list<QWidget*> widgets, QObject* parent, std::function<void()> released)
    : QObject(parent), m_widgets(widgets.begin(), widgets.end()), m_released(std::move(released))
{
    m_end.setSingleShot(true);
    m_end.setTimerType(Qt::PreciseTimer);
    m_end.setInterval(kLongestHoldMs);
    connect(&m_end, &QTimer::timeout, this, &PaintHold::release);
}

void PaintHold::hold()
{
    // Hidden widgets paint nothing anyway, and their first showing must paint them whole.
    if (m_holding || std::none_of(m_widgets.begin(), m_widgets.end(), [](const QPointer<QWidget>& widget) {
            return widget && widget->isVisible();
        }))
        return;
    m_holding = true;
    for (QWidget* widget : m_widgets)
        if (widget)
            widget->setUpdatesEnabled(false);
    m_end.start();
}

void PaintHold::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    // Stopping the timer here keeps this hold's timeout from cutting a later hold short.
    m_end.stop();
    // The callback runs while painting is still off, so what it changes lands in the one repaint.
    if (m_released)
        m_released();
    // Painting on again repaints each whole widget.
    for (QWidget* widget : m_widgets)
        if (widget)
            widget->setUpdatesEnabled(true);
}

} // namespace zorvek
