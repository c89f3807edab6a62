#pragma once

#include "platform/WinTypes.h"

#include <chrono>
#include <cstddef>

// What the system keeps of a bridge's input reports while nobody reads them, and so how
// long a reader may be away from a handle. A full-speed bridge sends an input report a
// millisecond; a reader away for longer than the buffer lasts loses reports unseen, before
// any queue of the program's own.

// A hidraw node's buffer: a ring of 64 entries that keeps one free to tell full from empty.
// A virtual bridge's handle keeps as many, on both systems, as its model.
inline constexpr std::size_t kNodeInputReports = 63;

// How many unread input reports the handle keeps before it drops new ones: a hidraw node
// and a virtual bridge's handle kNodeInputReports, a Windows HID handle as many as its
// driver has input buffers for it (HidD_GetNumInputBuffers, 32 unless raised). 0 when it
// cannot be told.
std::size_t InputBufferReports(HANDLE hDevice);

// Asks the system to keep as many input reports for the handle as it allows, on a handle
// from any library. Windows' HID class driver keeps 32 a handle unless asked, up to 512
// (HidD_SetNumInputBuffers). A hidraw node keeps 63 and cannot be asked, and a virtual
// bridge's socket or named pipe keeps what its bridge does, 63 as a node: for them nothing
// changes, silently. True when the handle now keeps more.
bool RaiseInputBuffers(HANDLE hDevice);

// The reader's pause between two wake-ups while reports keep coming (CRxReader), chosen
// for this system's buffer and timers. The longest the reader is away from a handle, its
// pause and what a timed wait may run over, leaves a margin of the buffer at a full-speed
// bridge for a process held up by the scheduler, a swap-in or a debugger: at least 50 ms on
// Linux, 300 ms on Windows. Each system's figures are beside its value.
std::chrono::milliseconds ReaderPause();
