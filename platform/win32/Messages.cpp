#include "platform/Messages.h"

#include "platform/win32/UiThread.h"

#include <atomic>

namespace {
std::atomic<DWORD> g_uiThreadId{0};

// Hands the message to the window it is for; the keys of dialog navigation (Tab, Enter,
// Escape) to the dialog that is active, as its modal loop would.
void Dispatch(MSG& msg) {
    HWND hActive = ::GetActiveWindow();
    if (hActive != nullptr && ::IsDialogMessageW(hActive, &msg) != FALSE) {
        return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}
} // namespace

void NoteUiThread() {
    g_uiThreadId.store(::GetCurrentThreadId(), std::memory_order_release);
}

DWORD UiThreadId() {
    return g_uiThreadId.load(std::memory_order_acquire);
}

void PumpWaitingMessages(bool withUserInput) {
    // Without user input: sent and posted messages, timers and painting only.
    const UINT flags =
        PM_REMOVE | (withUserInput ? 0 : PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, flags) != FALSE) {
        if (msg.message == WM_QUIT) {
            // For the loop that waits for it, outside this wait.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

void PumpMessagesWaiting(int timeoutMs) {
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
    PumpWaitingMessages(true);
}

void WakeUiThread() {
    // A thread message only wakes the wait; dispatching it does nothing.
    if (const DWORD threadId = UiThreadId(); threadId != 0) {
        ::PostThreadMessageW(threadId, WM_NULL, 0, 0);
    }
}
