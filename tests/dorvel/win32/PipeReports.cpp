/*
 * Runs each read or write as an overlapped transfer with its own event, and has Complete wait for
 * it, so both share one time limit and one set of error codes. The report builders give the
 * 33-byte layout that tests send and expect back.
 */
#include "tests/dorvel/win32/PipeReports.h"

#include "platform/win32/UniqueHandle.h"
#include "tests/support/ReportOf.h"

#include <algorithm>

namespace {

// Waits for a started overlapped transfer; cancels it at the limit.
DWORD Complete(HANDLE hHandle, OVERLAPPED& overlapped, BOOL bStarted, DWORD& nMoved,
               std::chrono::milliseconds timeout) {
    // A false return with ERROR_IO_PENDING means the transfer is under way; with another error it
    // never started, and there is nothing to wait for.
    if (!bStarted && ::GetLastError() != ERROR_IO_PENDING) {
        return ::GetLastError();
    }
    bool bTimedOut = false;
    if (::WaitForSingleObject(overlapped.hEvent, static_cast<DWORD>(timeout.count())) !=
        WAIT_OBJECT_0) {
        ::CancelIoEx(hHandle, &overlapped);
        bTimedOut = true;
    }
    // Waits even after a cancel, because the system may use the OVERLAPPED and the buffer until
    // the transfer has really ended, and both belong to the caller.
    if (::GetOverlappedResult(hHandle, &overlapped, &nMoved, TRUE)) {
        return ERROR_SUCCESS; // it completed after all, before the cancel took
    }
    const DWORD nError = ::GetLastError();
    // Only an abort that follows our own cancel counts as a timeout; a broken pipe keeps its own
    // error.
    return bTimedOut && nError == ERROR_OPERATION_ABORTED ? WAIT_TIMEOUT : nError;
}

} // namespace

ReadResult ReadReport(void* hHandle, std::chrono::milliseconds timeout) {
    // Manual-reset, so the wait in Complete does not clear the signal before GetOverlappedResult
    // looks at it.
    const CUniqueHandle hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped{};
    overlapped.hEvent = hEvent.Get();
    ReadResult result;
    result.vBytes.resize(64);
    DWORD nRead = 0;
    const BOOL bStarted =
        ::ReadFile(hHandle, result.vBytes.data(), static_cast<DWORD>(result.vBytes.size()), nullptr,
                   &overlapped);
    result.nError = Complete(hHandle, overlapped, bStarted, nRead, timeout);
    // Empty on failure, so the zeros from the resize are not taken for a report.
    result.vBytes.resize(result.nError == ERROR_SUCCESS ? nRead : 0);
    return result;
}

DWORD WriteReport(void* hHandle, std::span<const std::uint8_t> report,
                  std::chrono::milliseconds timeout) {
    const CUniqueHandle hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped{};
    overlapped.hEvent = hEvent.Get();
    DWORD nWritten = 0;
    const BOOL bStarted = ::WriteFile(hHandle, report.data(), static_cast<DWORD>(report.size()),
                                      nullptr, &overlapped);
    const DWORD nError = Complete(hHandle, overlapped, bStarted, nWritten, timeout);
    // A short write becomes an error, while an empty report that moves 0 bytes is a success.
    return nError == ERROR_SUCCESS && nWritten != report.size() ? ERROR_WRITE_FAULT : nError;
}

std::array<std::uint8_t, 33> OutputReport(std::span<const std::uint8_t> payload) {
    return ReportOf({payload.begin(), payload.end()});
}

std::array<std::uint8_t, 33> OutputReport(std::string_view text) {
    return OutputReport(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> InputReport(std::string_view text) {
    const std::array<std::uint8_t, 33> report = OutputReport(text);
    return {report.begin(), report.end()};
}
