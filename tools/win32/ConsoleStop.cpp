#include "tools/win32/ConsoleStop.h"

#include <windows.h>

#include <mutex>

namespace {

// What the handler reaches: Windows gives it no argument of the program's. It lives as
// long as the process, since a close's handler may still run while main's objects go.
struct StopState {
    std::mutex mutex;
    bool bStopped = false;        // guarded by mutex
    std::function<void()> fnStop; // guarded by mutex
    HANDLE hDone = nullptr;       // set when the tool has wound up
};

StopState& State() {
    static StopState* const pState = [] {
        auto* pNew = new StopState; // never freed: the handler may outlive main
        pNew->hDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        return pNew;
    }();
    return *pState;
}

BOOL WINAPI OnConsoleControl(DWORD nEvent) {
    if (nEvent != CTRL_C_EVENT && nEvent != CTRL_BREAK_EVENT && nEvent != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    StopState& state = State();
    {
        const std::lock_guard lock(state.mutex);
        if (!state.bStopped) {
            state.bStopped = true;
            if (state.fnStop) {
                state.fnStop();
            }
        }
    }
    // The process ends when the handler returns from a close: the bridge's handles are
    // closed and the client told first. Windows grants a close a few seconds.
    if (nEvent == CTRL_CLOSE_EVENT) {
        ::WaitForSingleObject(state.hDone, INFINITE);
    }
    return TRUE;
}

} // namespace

CConsoleStop::CConsoleStop() {
    State();
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

CConsoleStop::~CConsoleStop() {
    ::SetEvent(State().hDone);
}

CConsoleStop::CWatch::CWatch(std::function<void()> fnStop) {
    StopState& state = State();
    const std::lock_guard lock(state.mutex);
    if (state.bStopped) {
        fnStop();
    } else {
        state.fnStop = std::move(fnStop);
    }
}

CConsoleStop::CWatch::~CWatch() {
    StopState& state = State();
    const std::lock_guard lock(state.mutex);
    state.fnStop = nullptr;
}
