#pragma once

#include "platform/win32/UniqueHandle.h"

#include <windows.h>

// A console control event delivered to another process as Windows delivers it: a thread
// of the system's own started in the process at kernel32's CtrlRoutine, which calls the
// handlers the process registered, last first. Wine's console passes only Ctrl+C on, to
// processes of the sender's console; this reaches Ctrl+Break and the console's close too,
// without a console. A process started with CREATE_NEW_PROCESS_GROUP ignores every event
// under Wine, and Ctrl+C on Windows. The thread, or none when it cannot be started.
CUniqueHandle StartConsoleEvent(DWORD nPid, DWORD nEvent);
