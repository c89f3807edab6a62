/*
 * Sees the window's events before the window does, counting types 1000 to 65535 and letting all
 * through; the window must outlive it.
 */
#include "bench/HandOverCounter.h"

#include <QEvent>
#include <QWidget>

CHandOverCounter::CHandOverCounter(QWidget* window) : m_window(window) {
    m_window->installEventFilter(this);
}

CHandOverCounter::~CHandOverCounter() {
    m_window->removeEventFilter(this);
}

bool CHandOverCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
        ++m_count;
    }
    return false;
}
