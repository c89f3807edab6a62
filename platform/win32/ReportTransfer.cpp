#include "platform/win32/ReportTransfer.h"

#include "platform/win32/IoCancel.h"
#include "platform/win32/UniqueHandle.h"

#include <optional>

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

namespace {

// How long the HID class driver may take to learn of an unplug that a transfer met first.
// Wine's took less than 50 ms.
constexpr int kUnplugNewsMs = 500;

// Whether the HID device of the handle leaves its driver within kUnplugNewsMs. A transfer
// that fails with ERROR_GEN_FAILURE may have met an unplug, as under Wine a write does
// when its device goes while it is under way, before the driver knows; or it met a device
// that refused it, which the driver goes on knowing.
bool DeviceLeaves(HANDLE hDevice) {
    if (::GetFileType(hDevice) == FILE_TYPE_PIPE) {
        return false;
    }
    for (int nWaitedMs = 0; nWaitedMs <= kUnplugNewsMs; nWaitedMs += 10) {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof(attributes);
        if (!::HidD_GetAttributes(hDevice, &attributes)) {
            return true;
        }
        ::Sleep(10);
    }
    return false;
}

// bEnded: the end event or the time limit came, so that an abort may be our own cancel.
TransferResult Finished(HANDLE hDevice, BOOL bOk, DWORD count, bool bEnded) {
    if (bOk) {
        return {TransferOutcome::Done, count, 0};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_MORE_DATA) {
        // A pipe message longer than a report: its first 33 bytes are the report.
        return {TransferOutcome::Done, count, 0};
    }
    if (error == ERROR_OPERATION_ABORTED && bEnded) {
        return {TransferOutcome::Ended, 0, error};
    }
    // An abort that nobody here asked for: the system ends the transfers under way on a
    // device that is removed.
    if (error == ERROR_OPERATION_ABORTED) {
        return {TransferOutcome::Gone, 0, error};
    }
    const bool bGone = MeansGone(error) || (error == ERROR_GEN_FAILURE && DeviceLeaves(hDevice));
    return {bGone ? TransferOutcome::Gone : TransferOutcome::Failed, 0, error};
}

BOOL Start(HANDLE hDevice, void* pBuffer, DWORD dwLength, TransferDirection direction, DWORD& count,
           OVERLAPPED& overlapped) {
    return direction == TransferDirection::Read
               ? ::ReadFile(hDevice, pBuffer, dwLength, &count, &overlapped)
               : ::WriteFile(hDevice, pBuffer, dwLength, &count, &overlapped);
}

// The event that the calling thread's overlapped transfers complete on, made once for the
// thread: under Wine an event made and closed costs two calls to the server, and a reader
// makes hundreds of transfers a second. A transfer's start resets it.
HANDLE TransferEvent() {
    thread_local const CUniqueHandle hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return hEvent.Get();
}

} // namespace

bool MeansGone(DWORD error) {
    switch (error) {
    // A virtual bridge's pipe whose far end closed.
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
    case ERROR_NO_DATA:
    // A HID device removed: Windows' hidclass ends the transfers under way with
    // STATUS_DEVICE_NOT_CONNECTED and later ones with STATUS_DEVICE_REMOVED or an invalid
    // device state; Wine's ends both with STATUS_DELETE_PENDING, which is
    // ERROR_ACCESS_DENIED, and a device no longer there is STATUS_NO_SUCH_DEVICE.
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_BAD_COMMAND:
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_NOT_FOUND:
    // The handle itself is no longer one.
    case ERROR_INVALID_HANDLE:
        return true;
    default:
        // ERROR_GEN_FAILURE among them: a device still there that refuses a report gives
        // it too, so TransferReport asks the device's driver whether it is still there.
        return false;
    }
}

TransferResult TransferReport(HANDLE hDevice, void* pBuffer, DWORD dwLength,
                              TransferDirection direction, HANDLE hEnd, int nTimeoutMs) {
    return TransferReport(hDevice, IsOverlappedHandle(hDevice), pBuffer, dwLength, direction, hEnd,
                          nTimeoutMs);
}

TransferResult TransferReport(HANDLE hDevice, bool bOverlapped, void* pBuffer, DWORD dwLength,
                              TransferDirection direction, HANDLE hEnd, int nTimeoutMs) {
    const HANDLE hDone = TransferEvent();
    if (hDone == nullptr) {
        return {TransferOutcome::Failed, 0, ERROR_INVALID_HANDLE};
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = hDone;
    DWORD count = 0;
    BOOL bOk;
    DWORD error;
    {
        // A synchronous handle blocks in the call; the canceller ends it from outside.
        std::optional<CSyncIoCanceller> canceller;
        if (!bOverlapped) {
            canceller.emplace(hEnd, nTimeoutMs);
        }
        bOk = Start(hDevice, pBuffer, dwLength, direction, count, overlapped);
        error = bOk ? 0 : ::GetLastError();
    }
    if (bOk || error != ERROR_IO_PENDING) {
        // Only the canceller aborts a synchronous transfer of ours, on the end event or
        // the time limit.
        const bool bEnded =
            !bOverlapped && (::WaitForSingleObject(hEnd, 0) == WAIT_OBJECT_0 || nTimeoutMs >= 0);
        ::SetLastError(error);
        return Finished(hDevice, bOk, count, bEnded);
    }
    // An overlapped transfer under way: wait for it or for its end, then cancel it and
    // learn how it ended, since it may have completed meanwhile.
    const HANDLE hWaits[2] = {hDone, hEnd};
    const DWORD dwTimeout = nTimeoutMs < 0 ? INFINITE : static_cast<DWORD>(nTimeoutMs);
    const bool bEnded = ::WaitForMultipleObjects(2, hWaits, FALSE, dwTimeout) != WAIT_OBJECT_0;
    if (bEnded) {
        ::CancelIoEx(hDevice, &overlapped);
    }
    bOk = ::GetOverlappedResult(hDevice, &overlapped, &count, TRUE);
    return Finished(hDevice, bOk, count, bEnded);
}
