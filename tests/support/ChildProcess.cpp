#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CChildProcess::CChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env,
                             const std::string& workingDir) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        envStrings.emplace_back(*entry);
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
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (!workingDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    }
    const int error =
        posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (error != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    m_stdout = pipeFds[0];
    m_reader = std::thread([this] { ReadOutput(); });
}

CChildProcess::~CChildProcess() {
    Stop();
    if (m_reader.joinable()) {
        m_reader.join();
    }
    close(m_stdout);
}

void CChildProcess::ReadOutput() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(m_stdout, buffer, sizeof buffer);
        if (count <= 0) {
            if (count < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            const std::lock_guard lock(m_mutex);
            m_lines.push_back(pending.substr(0, newline));
            pending.erase(0, newline + 1);
            m_changed.notify_all();
        }
    }
}

std::string CChildProcess::WaitForLine(const std::string& prefix, std::size_t from,
                                       std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::string found;
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].rfind(prefix, 0) == 0) {
                found = m_lines[i];
                return true;
            }
        }
        return false;
    });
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

int CChildProcess::Stop() {
    if (!m_reaped && m_pid > 0) {
        kill(m_pid, SIGTERM);
        while (waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
    }
    return m_status;
}
