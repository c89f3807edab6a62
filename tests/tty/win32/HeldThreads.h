#pragma once

#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <vector>

// Holds every thread a process has now, so that it does nothing until this ends, while a
// thread started in it later runs. Meant for a process that waits for events: one held in
// the middle of the heap's or the loader's work would hold the later thread too.
class CHeldThreads {
public:
    explicit CHeldThreads(DWORD nPid);
    ~CHeldThreads();
    CHeldThreads(const CHeldThreads&) = delete;
    CHeldThreads& operator=(const CHeldThreads&) = delete;

    // Whether it holds any: a process always has a thread.
    bool Valid() const { return !m_threads.empty(); }

private:
    std::vector<CUniqueHandle> m_threads;
};
