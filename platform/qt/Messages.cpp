/*
 * Carries window messages through Qt's event queue and lets callers run that queue by hand.
 * PostMessageW wraps a message in an event for the window's widget, and DispatchQueuedMessage,
 * given that event on delivery, sends the message to the window; for any other event it returns
 * false.
 */
#include "platform/Messages.h"

#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

const QEvent::Type kQueuedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// One posted message on its way to the UI thread. Qt deletes an event whose receiver is
// gone before it is delivered, and the message with it.
class CQueuedMessageEvent : public QEvent {
public:
    CQueuedMessageEvent(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(kQueuedMessageEvent), m_hWnd(hWnd), m_message(message), m_wParam(wParam),
          m_lParam(lParam) {}

    void Dispatch() const { m_hWnd->SendMessage(m_message, m_wParam, m_lParam); }

private:
    HWND m_hWnd;
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

} // namespace

void PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr || hWnd->GetWidget() == nullptr) {
        return;
    }
    // The queue takes ownership of the event, and postEvent may be called from any thread.
    QCoreApplication::postEvent(hWnd->GetWidget(),
                                new CQueuedMessageEvent(hWnd, message, wParam, lParam));
}

bool DispatchQueuedMessage(QEvent* event) {
    if (event->type() != kQueuedMessageEvent) {
        return false;
    }
    static_cast<CQueuedMessageEvent*>(event)->Dispatch();
    return true;
}

void PumpWaitingMessages(bool withUserInput) {
    QCoreApplication::processEvents(withUserInput ? QEventLoop::AllEvents
                                                  : QEventLoop::ExcludeUserInputEvents);
}

void PumpMessagesWaiting(int timeoutMs) {
    // The timer's event ends the wait below when nothing else arrives; any earlier event ends it
    // sooner.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void WakeUiThread() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // The empty call does no work: queueing it is what wakes a waiting event loop.
        QMetaObject::invokeMethod(
            application, [] {}, Qt::QueuedConnection);
    }
}
