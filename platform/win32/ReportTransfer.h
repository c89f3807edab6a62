#pragma once

#include <windows.h>

// One read or write of a report on a bridge handle, whether or not the handle was opened
// for overlapped I/O, ended early by an event or a time limit.

enum class TransferDirection { Read, Write };

enum class TransferOutcome {
    Done,   // the transfer completed; count bytes
    Ended,  // the event or the time limit ended it first; nothing was transferred
    Gone,   // the device was unplugged or the far end closed its pipe
    Failed, // any other failure
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Failed;
    DWORD count = 0;
    DWORD error = 0; // the system's error code when it failed
};

// Waits for the transfer, hEnd and nTimeoutMs milliseconds (never when negative); a
// transfer that completes while it is being ended counts as Done, so nothing read is lost.
TransferResult TransferReport(HANDLE hDevice, void* pBuffer, DWORD dwLength,
                              TransferDirection direction, HANDLE hEnd, int nTimeoutMs);
// The same on a handle whose mode is known (IsOverlappedHandle), for transfers one after
// the other on one handle: asking it costs a call to the system each time.
TransferResult TransferReport(HANDLE hDevice, bool bOverlapped, void* pBuffer, DWORD dwLength,
                              TransferDirection direction, HANDLE hEnd, int nTimeoutMs);

// Whether a failed transfer's error means the bridge is gone: a virtual bridge's pipe
// closed, or a device unplugged, as Windows' HID stack or Wine's says it. An abort and
// ERROR_GEN_FAILURE are not among them: TransferReport takes an abort for gone when the
// transfer was not being ended, and ERROR_GEN_FAILURE when the device's driver no longer
// knows the device.
bool MeansGone(DWORD error);
