#include "tests/window/DebuggedProgram.h"

#include "platform/win32/UniqueHandle.h"

#include <vector>

namespace {

// The debug string of an OUTPUT_DEBUG_STRING_EVENT, read from the program's memory; the
// system hands it over in 8-bit characters unless fUnicode says otherwise.
std::wstring ReadDebugString(HANDLE hProcess, const OUTPUT_DEBUG_STRING_INFO& info) {
    const std::size_t nChars = info.nDebugStringLength;
    if (nChars == 0) {
        return {};
    }
    const std::size_t nCharSize = info.fUnicode != 0 ? sizeof(wchar_t) : sizeof(char);
    std::vector<char> bytes(nChars * nCharSize);
    SIZE_T nRead = 0;
    if (!::ReadProcessMemory(hProcess, info.lpDebugStringData, bytes.data(), bytes.size(),
                             &nRead)) {
        return {};
    }
    std::wstring text;
    if (info.fUnicode != 0) {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), nRead / sizeof(wchar_t));
    } else {
        const int nWide =
            ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(nRead), nullptr, 0);
        text.resize(static_cast<std::size_t>(nWide));
        ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(nRead), text.data(), nWide);
    }
    while (!text.empty() && text.back() == L'\0') {
        text.pop_back();
    }
    return text;
}

} // namespace

CDebuggedProgram::Result CDebuggedProgram::Run(const std::wstring& strProgram,
                                               const std::wstring& strFolder,
                                               std::chrono::milliseconds timeout,
                                               const std::function<void(DWORD)>& fnTick) {
    Result result;
    std::wstring strCommand = L"\"" + strProgram + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(strProgram.c_str(), strCommand.data(), nullptr, nullptr, FALSE,
                          DEBUG_ONLY_THIS_PROCESS, nullptr, strFolder.c_str(), &startup,
                          &process)) {
        return result;
    }
    result.bStarted = true;
    const CUniqueHandle hProcess(process.hProcess);
    const CUniqueHandle hThread(process.hThread);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!result.bEnded && std::chrono::steady_clock::now() < deadline) {
        DEBUG_EVENT event{};
        if (::WaitForDebugEvent(&event, 50)) {
            DWORD dwContinue = DBG_CONTINUE;
            switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                CUniqueHandle(event.u.CreateProcessInfo.hFile).Reset();
                break;
            case LOAD_DLL_DEBUG_EVENT:
                CUniqueHandle(event.u.LoadDll.hFile).Reset();
                break;
            case OUTPUT_DEBUG_STRING_EVENT:
                result.strTrace += ReadDebugString(hProcess.Get(), event.u.DebugString);
                break;
            case EXCEPTION_DEBUG_EVENT:
                // The loader's breakpoint at the start is the debugger's; any other
                // exception is the program's own.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    dwContinue = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                result.bEnded = true;
                result.dwExitCode = event.u.ExitProcess.dwExitCode;
                break;
            default:
                break;
            }
            ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
        }
        if (!result.bEnded) {
            fnTick(process.dwProcessId);
        }
    }
    if (!result.bEnded) {
        ::TerminateProcess(hProcess.Get(), 1);
    }
    return result;
}
