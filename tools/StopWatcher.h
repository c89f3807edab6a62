#pragma once

#include "platform/WakeEvent.h"

#include <functional>
#include <thread>

// Calls fnStop once, on a thread of its own, when the stop descriptor (BlockStopSignals)
// turns readable: for a loop that waits on something other than descriptors of its own,
// such as a TCP server's wait. Destroying it ends the thread, whether or not a stop came.
class CStopWatcher {
public:
    CStopWatcher(int fdStop, std::function<void()> fnStop);
    ~CStopWatcher();
    CStopWatcher(const CStopWatcher&) = delete;
    CStopWatcher& operator=(const CStopWatcher&) = delete;

private:
    // The watcher's thread.
    void Watch(int fdStop, const std::function<void()>& fnStop) const;

    CWakeEvent m_quit;
    std::thread m_thread;
};
