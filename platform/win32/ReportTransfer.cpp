#include "platform/win32/ReportTransfer.h"

#include "platform/win32/IoCancel.h"
#include "platform/win32/UniqueHandle.h"

#include <optional>

namespace {

TransferResult Finished(BOOL bOk, DWORD count) {
    if (bOk) {
        return {TransferOutcome::Done, count, 0};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_MORE_DATA) {
        // A pipe message longer than a report: its first 33 bytes are the report.
        return {TransferOutcome::Done, count, 0};
    }
    if (error == ERROR_OPERATION_ABORTED) {
        return {TransferOutcome::Ended, 0, error};
    }
    return {MeansGone(error) ? TransferOutcome::Gone : TransferOutcome::Failed, 0, error};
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
    return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
           error == ERROR_NO_DATA || error == ERROR_DEVICE_NOT_CONNECTED ||
           error == ERROR_INVALID_HANDLE || error == ERROR_BAD_COMMAND;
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
        ::SetLastError(error);
        return Finished(bOk, count);
    }
    // An overlapped transfer under way: wait for it or for its end, then cancel it and
    // learn how it ended, since it may have completed meanwhile.
    const HANDLE hWaits[2] = {hDone, hEnd};
    const DWORD dwTimeout = nTimeoutMs < 0 ? INFINITE : static_cast<DWORD>(nTimeoutMs);
    if (::WaitForMultipleObjects(2, hWaits, FALSE, dwTimeout) != WAIT_OBJECT_0) {
        ::CancelIoEx(hDevice, &overlapped);
    }
    bOk = ::GetOverlappedResult(hDevice, &overlapped, &count, TRUE);
    return Finished(bOk, count);
}
