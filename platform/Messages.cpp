/*
 * Carries window messages from other threads to the UI thread as Qt events posted to the window's
 * widget. A sender and its event share one QueuedMessage: the sender waits on its send line until
 * the handler has returned, the event was deleted undelivered, or sending is refused while the
 * message is still pending. A posted message has no line, so nobody waits and its result is
 * dropped. The pump functions run the event loop that delivers these events.
 */
#include "platform/Messages.h"

#include "platform/Thread.h"
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

const QEvent::Type kQueuedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// One message on its way to the UI thread. The state of a sent message is guarded by the
// sender's send line.
struct QueuedMessage {
    // Goes from Pending to Running to Done, or from Pending to Abandoned; a message that is
    // Running can no longer be given up.
    enum class State { Pending, Running, Done, Abandoned };

    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<CSendLine> line; // null for a posted message
    State state = State::Pending;
    LRESULT result = 0;
};

class CQueuedMessageEvent : public QEvent {
public:
    explicit CQueuedMessageEvent(std::shared_ptr<QueuedMessage> message)
        : QEvent(kQueuedMessageEvent), m_message(std::move(message)) {}

    // Qt deletes an event that its receiver never got, when the window is gone: the sender
    // then stops waiting.
    ~CQueuedMessageEvent() override {
        if (m_message->line) {
            const std::lock_guard lock(m_message->line->m_mutex);
            if (m_message->state == QueuedMessage::State::Pending) {
                m_message->state = QueuedMessage::State::Abandoned;
            }
            m_message->line->m_changed.notify_all();
        }
    }

    void Dispatch() {
        QueuedMessage& message = *m_message;
        if (!message.line) {
            message.hWnd->SendMessage(message.message, message.wParam, message.lParam);
            return;
        }
        {
            // Taking the message and giving it up both happen under this lock, so a handler cannot
            // start once the sender has left. The lock is released before the handler runs, which
            // may take long.
            const std::lock_guard lock(message.line->m_mutex);
            if (message.state != QueuedMessage::State::Pending) {
                return; // the sender gave up; its data may be gone
            }
            message.state = QueuedMessage::State::Running;
        }
        const LRESULT result =
            message.hWnd->SendMessage(message.message, message.wParam, message.lParam);
        {
            const std::lock_guard lock(message.line->m_mutex);
            message.result = result;
            message.state = QueuedMessage::State::Done;
        }
        message.line->m_changed.notify_all();
    }

private:
    std::shared_ptr<QueuedMessage> m_message;
};

bool OnUiThread() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr || hWnd->GetWidget() == nullptr) {
        return 0;
    }
    // Queueing here would deadlock: this thread would wait for an event that only it can deliver.
    if (OnUiThread()) {
        return hWnd->SendMessage(message, wParam, lParam);
    }
    const std::shared_ptr<CSendLine> line = CurrentSendLine();
    if (line->Refused()) {
        return 0;
    }
    auto queued =
        std::make_shared<QueuedMessage>(QueuedMessage{hWnd, message, wParam, lParam, line});
    QCoreApplication::postEvent(hWnd->GetWidget(), new CQueuedMessageEvent(queued));

    std::unique_lock lock(line->m_mutex);
    // A refusal does not end the wait for a Running message, since the handler may still be using
    // data of the sender's that wParam or lParam points to.
    line->m_changed.wait(lock, [&] {
        return queued->state == QueuedMessage::State::Done ||
               queued->state == QueuedMessage::State::Abandoned ||
               (queued->state == QueuedMessage::State::Pending && line->Refused());
    });
    if (queued->state == QueuedMessage::State::Pending) {
        queued->state = QueuedMessage::State::Abandoned;
    }
    // A message that never ran gives 0 too, so the caller cannot tell it from a handler's own 0.
    return queued->state == QueuedMessage::State::Done ? queued->result : 0;
}

void PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr || hWnd->GetWidget() == nullptr) {
        return;
    }
    // The call returns without waiting for the handler, so anything the parameters point to must
    // live until that has run.
    QCoreApplication::postEvent(hWnd->GetWidget(),
                                new CQueuedMessageEvent(std::make_shared<QueuedMessage>(
                                    QueuedMessage{hWnd, message, wParam, lParam, nullptr})));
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
    // The timer's expiry is itself an event, which bounds a wait that would otherwise last until
    // something else happened.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void WakeUiThread() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // The empty call does nothing itself; its arrival in the event loop is what ends the wait.
        QMetaObject::invokeMethod(
            application, [] {}, Qt::QueuedConnection);
    }
}
