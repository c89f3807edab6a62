/*
 * Starts virtual bridges and bridge-tty for the tests, and compares what comes through. A test
 * attaches its bridges first, then StartTty runs bridge-tty as a child that lives on in the
 * fixture and returns once it has printed its ready line. RunBridgeTty instead blocks until the
 * program ends, for runs that are expected to finish by themselves.
 */
#include "tests/tty/BridgeTtyFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

std::string CBridgeTtyTest::AttachBridge(std::vector<std::string> extra) {
    // The number comes from a list that only grows, so a bridge attached after a detach gets a new
    // path: far0, then far1.
    const std::string strFarEnd = m_dir.Path() + "/far" + std::to_string(m_farEnds.size());
    std::vector<std::string> args{"--pty", "--link", strFarEnd};
    args.insert(args.end(), extra.begin(), extra.end());
    m_bridges.Attach(args);
    m_farEnds.push_back(strFarEnd);
    return strFarEnd;
}

CChildProcess& CBridgeTtyTest::StartTty(std::vector<std::string> args,
                                        const std::string& strProgram) {
    // Its errors join its events, so that a test sees both in order.
    args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" 2>&1", strProgram, "--link", m_ttyLink});
    // The shell takes strProgram as $0 and the rest as $@. Its exec keeps the process id, so Pid()
    // is bridge-tty's own and signals reach it, not a shell.
    m_pTty = std::make_unique<CChildProcess>("/bin/sh", args);
    if (m_pTty->WaitForLine("ready ").empty()) {
        throw std::runtime_error("bridge-tty did not get ready: " + m_pTty->Summary());
    }
    return *m_pTty;
}

std::string SixExportsTty() {
    return BinDir() + "/six-exports/bridge-tty";
}

long FirstDifference(const std::vector<std::uint8_t>& expected,
                     const std::vector<std::uint8_t>& actual) {
    // With four iterators the search stops at the shorter end: {1, 2, 3} against {1, 2} gives 2,
    // the shorter length.
    const auto [itExpected, itActual] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (itExpected == expected.end() && itActual == actual.end()) {
        return -1;
    }
    return static_cast<long>(itExpected - expected.begin());
}

namespace {

std::string ReadAll(int fd) {
    std::string strText;
    std::array<char, 4096> buffer{};
    ssize_t nRead = 0;
    while ((nRead = ::read(fd, buffer.data(), buffer.size())) > 0) {
        strText.append(buffer.data(), static_cast<std::size_t>(nRead));
    }
    return strText;
}

} // namespace

ToolRun RunBridgeTty(const std::vector<std::string>& args, const char* pszUnset,
                     const std::string& strProgram) {
    // Both outputs go to files, so a long one cannot block the tool.
    std::array<char, 32> szOut{"/tmp/bridge-tty-out.XXXXXX"};
    std::array<char, 32> szErr{"/tmp/bridge-tty-err.XXXXXX"};
    const int fdOut = ::mkstemp(szOut.data());
    const int fdErr = ::mkstemp(szErr.data());
    ::unlink(szOut.data());
    ::unlink(szErr.data());
    // These pointers borrow from strProgram and args, which outlive the exec.
    std::vector<char*> argv{const_cast<char*>(strProgram.c_str())};
    for (const std::string& strArg : args) {
        argv.push_back(const_cast<char*>(strArg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fdOut, STDOUT_FILENO);
        ::dup2(fdErr, STDERR_FILENO);
        if (pszUnset != nullptr) {
            ::unsetenv(pszUnset);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ToolRun run;
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    // -1 stands for an end by a signal; 127 also comes from a failed exec.
    run.nExitStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    ::lseek(fdOut, 0, SEEK_SET);
    ::lseek(fdErr, 0, SEEK_SET);
    // The child's descriptors share the file offset, which its writes moved, hence the rewinds
    // before reading.
    run.strOut = ReadAll(fdOut);
    run.strErr = ReadAll(fdErr);
    ::close(fdOut);
    ::close(fdErr);
    return run;
}
