/*
 * Starts a program with CreateProcessW, feeds its standard output to m_output from a reader
 * thread, and ends it by closing its standard input. The constructor makes the pipes, builds the
 * command line and environment block, and starts the thread only once the process exists. The
 * reader finishes when the child's output closes, so the destructor stops the child before it
 * joins the thread.
 */
#include "tests/support/ChildProcess.h"

#include "platform/win32/UniqueHandle.h"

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
        // A run of n backslashes becomes 2n+1 before a quote, the odd one escaping the quote
        // itself, and stays n before any other character: one backslash and a quote come out as
        // three backslashes and a quote.
        quoted.append(ch == L'"' ? 2 * nBackslashes + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        quoted += ch;
    }
    // The closing quote comes next, so a trailing run is doubled too; otherwise the parser would
    // take that quote as part of the argument.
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
        // Inherited entries that env sets are left out here and appended below, so the child does
        // not find the old value beside the new one.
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
    // Both ends start inheritable, then the parent's is cleared: a child that inherited the write
    // end of its own input would keep that pipe open, and closing it in StopChild() would never
    // bring end of file.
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

struct CChildProcess::CProcess {
    CUniqueHandle m_hProcess;
    CUniqueHandle m_hInput;  // the write end of the child's standard input
    CUniqueHandle m_hOutput; // the read end of the child's standard output
};

CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::string& workingDir)
    : m_program(program), m_pProcess(std::make_unique<CProcess>()) {
    // These go as the constructor returns; a copy of the output's write end left open here would
    // keep ReadFile waiting after the child had gone.
    CUniqueHandle hChildInput;
    CUniqueHandle hChildOutput;
    MakePipe(hChildInput, m_pProcess->m_hInput, true);
    MakePipe(m_pProcess->m_hOutput, hChildOutput, false);
    HANDLE hError = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_ERROR_HANDLE),
                      ::GetCurrentProcess(), &hError, 0, TRUE, DUPLICATE_SAME_ACCESS);
    const CUniqueHandle hChildError(hError);

    // With no application name passed, CreateProcessW takes the program from the first quoted
    // word, so a path with spaces stays whole.
    std::wstring commandLine = Quote(Widen(program));
    for (const std::string& arg : args) {
        commandLine += L" " + Quote(Widen(arg));
    }
    std::wstring environment = EnvironmentBlock(env);
    const std::wstring folder = Widen(workingDir);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = hChildInput.Get();
    startup.hStdOutput = hChildOutput.Get();
    startup.hStdError = hChildError.Get();
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, environment.data(),
                          folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        throw std::runtime_error("cannot start " + program + ": error " +
                                 std::to_string(::GetLastError()));
    }
    m_pProcess->m_hProcess.Reset(info.hProcess);
    CUniqueHandle(info.hThread).Reset();
    // Only the child holds its ends now, so its exit ends the output.
    m_reader = std::thread([this] { ReadOutput(); });
}

CChildProcess::~CChildProcess() {
    Stop();
    m_reader.join();
}

// Runs on the output reader thread.
void CChildProcess::ReadOutput() {
    char buffer[4096];
    DWORD nRead = 0;
    while (::ReadFile(m_pProcess->m_hOutput.Get(), buffer, sizeof(buffer), &nRead, nullptr) &&
           nRead > 0) {
        m_output.Append(buffer, nRead);
    }
    m_output.End();
}

std::string CChildProcess::DescribeEnd() {
    const HANDLE hProcess = m_pProcess->m_hProcess.Get();
    // The exit code counts only after the wait has succeeded, as a running process reports
    // STILL_ACTIVE, a value a program could also exit with.
    DWORD nExitCode = STILL_ACTIVE;
    // A child that closed its output is ending; give it a moment to exit.
    const bool bEnded =
        ::WaitForSingleObject(hProcess, OutputEnded() ? 2000 : 0) == WAIT_OBJECT_0 &&
        ::GetExitCodeProcess(hProcess, &nExitCode);
    return bEnded ? "exited with code " + std::to_string(nExitCode) : "still runs";
}

int CChildProcess::Pid() const {
    return static_cast<int>(::GetProcessId(m_pProcess->m_hProcess.Get()));
}

int CChildProcess::StopChild() {
    const HANDLE hProcess = m_pProcess->m_hProcess.Get();
    m_pProcess->m_hInput.Reset();
    // TerminateProcess only begins the ending, so the second wait is needed before the exit code
    // is final; a child ended this way reports 1.
    if (::WaitForSingleObject(hProcess, kStopTimeoutMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(hProcess, 1);
        ::WaitForSingleObject(hProcess, INFINITE);
    }
    DWORD nExitCode = 0;
    ::GetExitCodeProcess(hProcess, &nExitCode);
    return static_cast<int>(nExitCode);
}
