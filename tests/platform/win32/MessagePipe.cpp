#include "tests/platform/win32/MessagePipe.h"

#include <atomic>
#include <string>

namespace {

// The process id keeps test programs running side by side apart, and the atomic counter keeps the
// pipes of one program apart.
std::wstring UniquePipeName() {
    static std::atomic<unsigned> s_nPipes{0};
    return L"\\\\.\\pipe\\tavrin-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(++s_nPipes);
}

} // namespace

CMessagePipe::CMessagePipe(HandleMode mode, DWORD nBufferBytes) {
    const std::wstring name = UniquePipeName();
    // The server end has to exist before the client can open the name.
    m_hServer.Reset(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        nBufferBytes, nBufferBytes, 0, nullptr));
    const DWORD dwFlags = mode == HandleMode::Overlapped ? FILE_FLAG_OVERLAPPED : 0;
    m_hClient.Reset(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, dwFlags, nullptr));
    // A client handle starts in byte-read mode even on a message pipe; without this, one read
    // could run several messages together.
    DWORD dwMode = PIPE_READMODE_MESSAGE;
    ::SetNamedPipeHandleState(m_hClient.Get(), &dwMode, nullptr, nullptr);
}

bool CMessagePipe::Send(const std::vector<std::uint8_t>& message) {
    const CUniqueHandle hDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped{};
    overlapped.hEvent = hDone.Get();
    DWORD count = 0;
    if (!::WriteFile(m_hServer.Get(), message.data(), static_cast<DWORD>(message.size()), nullptr,
                     &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        return false;
    }
    return ::GetOverlappedResult(m_hServer.Get(), &overlapped, &count, TRUE) &&
           count == message.size();
}

std::optional<std::vector<std::uint8_t>> CMessagePipe::Receive(DWORD dwTimeoutMs) {
    const CUniqueHandle hDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped{};
    overlapped.hEvent = hDone.Get();
    std::vector<std::uint8_t> message(64);
    DWORD count = 0;
    if (!::ReadFile(m_hServer.Get(), message.data(), static_cast<DWORD>(message.size()), nullptr,
                    &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        return std::nullopt;
    }
    // After a timeout the cancelled read must still be waited for below, because it uses the local
    // buffer and OVERLAPPED until it ends. A message that arrived just before the cancel is still
    // returned.
    if (::WaitForSingleObject(hDone.Get(), dwTimeoutMs) != WAIT_OBJECT_0) {
        ::CancelIoEx(m_hServer.Get(), &overlapped);
    }
    if (!::GetOverlappedResult(m_hServer.Get(), &overlapped, &count, TRUE)) {
        return std::nullopt;
    }
    message.resize(count);
    return message;
}

std::vector<std::uint8_t> AsMessage(const DataReport& report) {
    return {report.begin(), report.end()};
}
