#pragma once

#include "platform/win32/UniqueHandle.h"

#include <chrono>
#include <string>

// Opens a client end of a bridge's pipe for overlapped I/O in message mode, so that each
// read returns one message as a HID read returns one report. Refuses a server that another
// user runs. A bridge whose every instance stays busy past the wait (stopped in a debugger,
// say) counts as gone rather than hanging the caller.
CUniqueHandle ConnectBridgePipe(const std::wstring& strPipe, std::chrono::milliseconds wait);

// Whether the server end of a connected pipe runs as this process's user.
bool IsPipeServerOurs(HANDLE hPipe);
