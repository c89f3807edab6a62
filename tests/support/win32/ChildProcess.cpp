#include "tests/support/win32/ChildProcess.h"

#include <cstdio>
#include <stdexcept>

namespace {

constexpr DWORD kStopTimeoutMs = 10000;

std::wstring Widen(const std::string& text) {
    std::wstring wide;
    for (const char ch : text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    }
    return wide;
}

// One argument quoted as the C runtime's parser reads it back: backslashes double only
// before a quote.
std::wstring Quote(const std::wstring& arg) {
    std::wstring quoted = L"\"";
    std::size_t nBackslashes = 0;
    for (const wchar_t ch : arg) {
        if (ch == L'\\') {
            ++nBackslashes;
            continue;
        }
        quoted.append(ch == L'"' ? 2 * nBackslashes + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        quoted += ch;
    }
    quoted.append(2 * nBackslashes, L'\\');
    return quoted + L"\"";
}

// The test's environment with the given variables set: a block of NAME=VALUE strings.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& env) {
    std::wstring block;
    wchar_t* pStrings = ::GetEnvironmentStringsW();
    for (const wchar_t* pEntry = pStrings; *pEntry != L'\0'; pEntry += wcslen(pEntry) + 1) {
        const std::wstring_view entry(pEntry);
        bool bReplaced = false;
        for (const auto& [name, value] : env) {
            const std::wstring wideName = Widen(name) + L"=";
            bReplaced = bReplaced || entry.starts_with(wideName);
        }
        if (!bReplaced) {
            block.append(entry);
            block += L'\0';
        }
    }
    ::FreeEnvironmentStringsW(pStrings);
    for (const auto& [name, value] : env) {
        block += Widen(name) + L"=" + Widen(value);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// A pipe whose child end is inheritable and whose parent end is not.
void MakePipe(CUniqueHandle& hRead, CUniqueHandle& hWrite, bool bChildReads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE hPipeRead = nullptr;
    HANDLE hPipeWrite = nullptr;
    if (!::CreatePipe(&hPipeRead, &hPipeWrite, &inherit, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    hRead.Reset(hPipeRead);
    hWrite.Reset(hPipeWrite);
    ::SetHandleInformation(bChildReads ? hWrite.Get() : hRead.Get(), HANDLE_FLAG_INHERIT, 0);
}

} // namespace

CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env)
    : m_program(program) {
    CUniqueHandle hChildInput;
    CUniqueHandle hChildOutput;
    MakePipe(hChildInput, m_hInput, true);
    MakePipe(m_hOutput, hChildOutput, false);
    HANDLE hError = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE),
                      ::GetCurrentProcess(), &hError, 0, TRUE, DUPLICATE_SAME_ACCESS);
    const CUniqueHandle hChildError(hError);

    std::wstring commandLine = Quote(Widen(program));
    for (const std::string& arg : args) {
        commandLine += L" " + Quote(Widen(arg));
    }
    std::wstring environment = EnvironmentBlock(env);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = hChildInput.Get();
    startup.hStdOutput = hChildOutput.Get();
    startup.hStdError = hChildError.Get();
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                          &info)) {
        throw std::runtime_error("cannot start " + program + ": error " +
                                 std::to_string(::GetLastError()));
    }
    m_hProcess.Reset(info.hProcess);
    CUniqueHandle(info.hThread).Reset();
    // Only the child holds its ends now, so its exit ends the output.
    m_reader = std::thread([this] { ReadOutput(); });
}

CChildProcess::~CChildProcess() {
    Stop();
    m_reader.join();
}

void CChildProcess::ReadOutput() {
    std::string pending;
    char buffer[4096];
    DWORD nRead = 0;
    while (::ReadFile(m_hOutput.Get(), buffer, sizeof(buffer), &nRead, nullptr) && nRead > 0) {
        pending.append(buffer, nRead);
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, newline);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            pending.erase(0, newline + 1);
            const std::lock_guard lock(m_mutex);
            m_lines.push_back(std::move(line));
            m_changed.notify_all();
        }
    }
    const std::lock_guard lock(m_mutex);
    if (!pending.empty()) {
        m_lines.push_back(pending);
    }
    m_outputEnded = true;
    m_changed.notify_all();
}

std::string CChildProcess::WaitForLine(const std::string& prefix, std::size_t from,
                                       std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::string found;
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].starts_with(prefix)) {
                found = m_lines[i];
                return true;
            }
        }
        return m_outputEnded;
    });
    const bool bEndedFirst = found.empty() && m_outputEnded;
    lock.unlock();
    if (bEndedFirst) {
        std::fprintf(stderr, "no line starting with \"%s\": %s\n", prefix.c_str(),
                     Summary().c_str());
    }
    return found;
}

std::vector<std::string> CChildProcess::Lines() {
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

std::size_t CChildProcess::CountLines(const std::string& text) {
    const std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const std::string& line : m_lines) {
        count += line == text ? 1 : 0;
    }
    return count;
}

bool CChildProcess::OutputEnded() {
    const std::lock_guard lock(m_mutex);
    return m_outputEnded;
}

std::string CChildProcess::Summary() {
    DWORD nExitCode = STILL_ACTIVE;
    const bool bEnded =
        ::WaitForSingleObject(m_hProcess.Get(), OutputEnded() ? 2000 : 0) == WAIT_OBJECT_0 &&
        ::GetExitCodeProcess(m_hProcess.Get(), &nExitCode);
    std::string summary = m_program;
    summary += bEnded ? " exited with code " + std::to_string(nExitCode) : " still runs";
    const std::lock_guard lock(m_mutex);
    summary += "\n--- its standard output:\n";
    for (const std::string& line : m_lines) {
        summary += line + "\n";
    }
    summary += "---";
    return summary;
}

DWORD CChildProcess::Stop() {
    m_hInput.Reset();
    if (::WaitForSingleObject(m_hProcess.Get(), kStopTimeoutMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(m_hProcess.Get(), 1);
        ::WaitForSingleObject(m_hProcess.Get(), INFINITE);
    }
    DWORD nExitCode = 0;
    ::GetExitCodeProcess(m_hProcess.Get(), &nExitCode);
    // The child's end of its output closed with it: once the reader has taken what was
    // still in the pipe, Lines() holds everything it wrote.
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_outputEnded; });
    return nExitCode;
}
