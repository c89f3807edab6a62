#pragma once

// A process held still, as a device that hangs: it takes connections but answers none,
// until this ends. On Linux it is stopped (SIGSTOP), on Windows suspended.
#ifdef _WIN32
#include "tests/support/win32/SuspendedProcess.h"
class CHeldProcess : public CSuspendedProcess {
public:
    explicit CHeldProcess(int nPid) : CSuspendedProcess(static_cast<DWORD>(nPid)) {}
};
#else
#include "tests/support/StoppedProcess.h"
class CHeldProcess : public CStoppedProcess {
public:
    explicit CHeldProcess(int nPid) : CStoppedProcess(static_cast<pid_t>(nPid)) {}
};
#endif
