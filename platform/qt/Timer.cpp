#include "platform/Timer.h"

#include "platform/Wnd.h"

#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kTimerIdProperty[] = "tavrinTimerId";

// The window's timer with this identifier, running or not. Timers are children of the
// window's widget and end with it; a killed one is only stopped, to be started again by the
// next SetTimer, so a timer set and killed over and over inside one long handler does not
// leave an object behind each time.
QTimer* FindTimer(HWND hWnd, UINT_PTR nIDEvent) {
    if (hWnd == nullptr || hWnd->GetWidget() == nullptr) {
        return nullptr;
    }
    const auto timers = hWnd->GetWidget()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    for (QTimer* timer : timers) {
        const QVariant id = timer->property(kTimerIdProperty);
        if (id.isValid() && id.toULongLong() == nIDEvent) {
            return timer;
        }
    }
    return nullptr;
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) {
    if (hWnd == nullptr || hWnd->GetWidget() == nullptr) {
        return 0;
    }
    QTimer* timer = FindTimer(hWnd, nIDEvent);
    if (timer == nullptr) {
        timer = new QTimer(hWnd->GetWidget());
        timer->setProperty(kTimerIdProperty, QVariant::fromValue<qulonglong>(nIDEvent));
        QObject::connect(timer, &QTimer::timeout, timer,
                         [hWnd, nIDEvent] { hWnd->SendMessage(WM_TIMER, nIDEvent, 0); });
    }
    timer->start(static_cast<int>(uElapse));
    return nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) {
    QTimer* timer = FindTimer(hWnd, nIDEvent);
    if (timer == nullptr || !timer->isActive()) {
        return FALSE;
    }
    timer->stop();
    return TRUE;
}
