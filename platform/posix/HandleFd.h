#pragma once

#include "platform/WakeEvent.h"
#include "platform/WinTypes.h"

#include <cstdint>

// The descriptors behind this part's handles, for the Linux tools and tests that poll or
// read them among their own. A bridge handle carries the file descriptor of its node or
// socket; a wake event's handle carries its eventfd.

inline int HandleFd(HANDLE hHandle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(hHandle));
}

inline int WakeEventFd(const CWakeEvent& wake) {
    return HandleFd(wake.Handle());
}
