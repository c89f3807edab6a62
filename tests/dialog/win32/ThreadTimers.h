#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <vector>

// Timers of the UI thread whose functions run from whichever loop dispatches its messages:
// the dialog's modal loop, a handler's wait, a message box's, a menu's or a file dialog's.
// Every timer still running stops when the object goes. UI thread only.
class CThreadTimers {
public:
    CThreadTimers() = default;
    ~CThreadTimers();
    CThreadTimers(const CThreadTimers&) = delete;
    CThreadTimers& operator=(const CThreadTimers&) = delete;

    // Calls fnTick every interval until it returns false. A tick that runs a loop of its own
    // is not called again until it has returned.
    UINT_PTR Repeat(std::chrono::milliseconds interval, std::function<bool()> fnTick);
    // Calls fnAction once, after delay.
    void Once(std::chrono::milliseconds delay, std::function<void()> fnAction);
    void Stop(UINT_PTR nId);

private:
    std::vector<UINT_PTR> m_ids;
};
