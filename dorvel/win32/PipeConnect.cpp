/*
 * Opens a named pipe as a client, retrying while it is busy and time is left, and hands it out
 * only when the server process runs under the same user SID as this one. That check goes from pipe
 * to process identifier to process token, and a failure at any step counts as a refusal.
 */
#include "dorvel/win32/PipeConnect.h"

#include <windows.h>

#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The user of a process token, as a SID in a buffer of its own.
std::vector<std::uint8_t> TokenUser(HANDLE hToken) {
    DWORD nSize = 0;
    ::GetTokenInformation(hToken, ::TokenUser, nullptr, 0, &nSize);
    // The call above has no buffer and serves only to learn the size. The SID that TOKEN_USER
    // points to lies in this same buffer.
    std::vector<std::uint8_t> vBuffer(nSize);
    if (nSize == 0 || !::GetTokenInformation(hToken, ::TokenUser, vBuffer.data(), nSize, &nSize)) {
        return {};
    }
    return vBuffer;
}

std::vector<std::uint8_t> ProcessUser(HANDLE hProcess) {
    HANDLE hToken = nullptr;
    if (!::OpenProcessToken(hProcess, TOKEN_QUERY, &hToken)) {
        return {};
    }
    const CUniqueHandle token(hToken);
    return TokenUser(token.Get());
}

// The result points into the vector, which must be non-empty and outlive it.
PSID SidOf(std::vector<std::uint8_t>& vTokenUser) {
    return reinterpret_cast<TOKEN_USER*>(vTokenUser.data())->User.Sid;
}

} // namespace

bool IsPipeServerOurs(HANDLE hPipe) {
    ULONG nServerPid = 0;
    if (!::GetNamedPipeServerProcessId(hPipe, &nServerPid)) {
        return false;
    }
    const CUniqueHandle hServer(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(nServerPid)));
    if (!hServer.IsValid()) {
        return false;
    }
    std::vector<std::uint8_t> vServer = ProcessUser(hServer.Get());
    std::vector<std::uint8_t> vOurs = ProcessUser(::GetCurrentProcess());
    return !vServer.empty() && !vOurs.empty() && ::EqualSid(SidOf(vServer), SidOf(vOurs));
}

CUniqueHandle ConnectBridgePipe(const std::wstring& strPipe, std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        // Identification level only: the bridge may learn who connects, never act as them.
        CUniqueHandle hPipe(::CreateFileW(
            strPipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (hPipe.IsValid()) {
            // A client's end starts in byte mode whatever the server chose, so message mode has to
            // be set here.
            DWORD nMode = PIPE_READMODE_MESSAGE;
            if (!::SetNamedPipeHandleState(hPipe.Get(), &nMode, nullptr, nullptr) ||
                !IsPipeServerOurs(hPipe.Get())) {
                return CUniqueHandle();
            }
            return hPipe;
        }
        // Busy: every instance is taken, and the bridge makes the next one at once.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A free instance is not reserved by the wait below: another client may take it first,
        // hence the loop.
        if (::GetLastError() != ERROR_PIPE_BUSY || left.count() <= 0) {
            return CUniqueHandle();
        }
        ::WaitNamedPipeW(strPipe.c_str(), static_cast<DWORD>(left.count()) + 1);
    }
}
