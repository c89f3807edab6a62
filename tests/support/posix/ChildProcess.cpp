/*
 * Starts a child with posix_spawn and gathers its standard output through a pipe. The constructor
 * builds the arguments and environment, spawns the child and starts a thread on ReadOutput, which
 * feeds m_output until end of file. CProcess keeps the pid, the pipe's read end and the wait
 * status. TryReap and StopChild set m_reaped once the child is gone, and from then on the pid is
 * neither waited for nor signalled.
 */
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How an ended child's status reads in a failure message.
std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) {
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return std::string("ended by signal ") + strsignal(WTERMSIG(status));
    }
    return "ended with wait status " + std::to_string(status);
}

// Reads fd until end of file, handing each chunk to take.
template <typename Take> void ReadUntilEnd(int fd, Take take) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // End of file comes only when every copy of the pipe's write end is closed. A read error
        // ends the loop as well.
        if (count <= 0) {
            return;
        }
        take(buffer, static_cast<std::size_t>(count));
    }
}

constexpr std::chrono::seconds kStopTimeout{10};

} // namespace

struct CChildProcess::CProcess {
    ~CProcess() { close(m_stdout); }
    // Reaps the child if it has exited, waiting up to timeout for it; true once reaped.
    bool TryReap(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_stdout = -1;
    bool m_reaped = false;
    // The raw status from waitpid, to be read with the W macros.
    int m_status = 0;
};

bool CChildProcess::CProcess::TryReap(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_reaped) {
        // WNOHANG returns at once, so the loop can keep its deadline; a timeout of zero still
        // checks once.
        const pid_t result = waitpid(m_pid, &m_status, WNOHANG);
        // An error other than EINTR also ends the wait, because trying again would not yield a
        // status.
        if (result == m_pid || (result < 0 && errno != EINTR)) {
            m_reaped = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return m_reaped;
}

CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::string& workingDir)
    : m_program(program), m_pProcess(std::make_unique<CProcess>()) {
    int outFds[2];
    if (pipe2(outFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    // argv only points into these strings, so the vector must not change once the pointers are
    // taken.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // A variable given replaces the inherited one: with both, the child would see the first.
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view inherited(*entry);
        // The check for "=" compares whole names: with PATH given, "PATH=/bin" is dropped but
        // "PATHEXT=x" stays.
        const bool bReplaced = std::any_of(env.begin(), env.end(), [&inherited](const auto& var) {
            return inherited.size() > var.first.size() && inherited.starts_with(var.first) &&
                   inherited[var.first.size()] == '=';
        });
        if (!bReplaced) {
            envStrings.emplace_back(inherited);
        }
    }
    for (const auto& [name, value] : env) {
        envStrings.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& entry : envStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 stays open across exec, while O_CLOEXEC closes the pipe's two original
    // descriptors in the child.
    posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
    if (!workingDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    }
    // posix_spawn returns the error number instead of setting errno, and does not search PATH for
    // the program.
    const int error = posix_spawn(&m_pProcess->m_pid, program.c_str(), &actions, nullptr,
                                  argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // If this process kept its write end, the reader would never see end of file.
    close(outFds[1]);
    if (error != 0) {
        // m_stdout is not set yet, so CProcess would not close this end.
        close(outFds[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    m_pProcess->m_stdout = outFds[0];
    // Started last, because the thread reads m_stdout as soon as it runs.
    m_reader = std::thread([this] { ReadOutput(); });
}

CChildProcess::~CChildProcess() {
    Stop();
    // The thread must be done before m_pProcess goes, whose destructor closes the descriptor that
    // it reads.
    m_reader.join();
}

void CChildProcess::ReadOutput() {
    ReadUntilEnd(m_pProcess->m_stdout,
                 [this](const char* bytes, std::size_t count) { m_output.Append(bytes, count); });
    m_output.End();
}

std::string CChildProcess::DescribeEnd() {
    // A child that closed its output is ending; give it a moment to be reaped.
    if (!m_pProcess->TryReap(OutputEnded() ? std::chrono::seconds(2)
                                           : std::chrono::milliseconds(0))) {
        return "still runs";
    }
    return DescribeStatus(m_pProcess->m_status);
}

int CChildProcess::Pid() const {
    return m_pProcess->m_pid;
}

int CChildProcess::StopChild() {
    CProcess& process = *m_pProcess;
    // Once a child is reaped, the system may give its pid to another process, so no signal may go
    // there.
    if (!process.m_reaped && process.m_pid > 0) {
        kill(process.m_pid, SIGTERM);
        // A child that ignores the signal must fail its test, not hang it.
        if (!process.TryReap(kStopTimeout)) {
            std::fprintf(stderr, "%s did not end within %lld s of SIGTERM; killed\n",
                         m_program.c_str(), static_cast<long long>(kStopTimeout.count()));
            kill(process.m_pid, SIGKILL);
            // SIGKILL cannot be caught or ignored, so this wait may block; it is repeated only
            // when a signal interrupts it.
            while (waitpid(process.m_pid, &process.m_status, 0) < 0 && errno == EINTR) {
            }
            process.m_reaped = true;
        }
    }
    // This is the wait status, not the exit code: on Linux, a child that exits with 3 gives 768.
    return process.m_status;
}
