#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A program of the build run as a child process, its standard output collected line by
// line. Its standard error is the test's own, so the reason for a failed start, or a
// sanitizer's report, shows in the test's log. The destructor sends SIGTERM and reaps it.
class CChildProcess {
public:
    // The child runs in workingDir when it is given, else in the caller's folder.
    CChildProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {},
                  const std::string& workingDir = {});
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Waits for a line that starts with prefix, at or after line number from; returns it,
    // or an empty string on timeout or as soon as the child has closed its standard output
    // (it has exited) without writing such a line, and then prints Summary() to stderr.
    std::string WaitForLine(const std::string& prefix, std::size_t from = 0,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The lines so far.
    std::vector<std::string> Lines();
    // How many lines so far are exactly text.
    std::size_t CountLines(const std::string& text);
    // Whether the child has closed its standard output, as it does when it exits.
    bool OutputEnded();
    // For a failure message: the program, how it ended if it has, and what it wrote to
    // standard output.
    std::string Summary();
    // Sends SIGTERM and waits for the exit, then SIGKILL if it has not come within 10 s;
    // returns the exit status as waitpid gives it.
    int Stop();
    int Pid() const { return m_pid; }

private:
    void ReadOutput();
    // Reaps the child if it has exited, waiting up to timeout for it; true once reaped.
    bool TryReap(std::chrono::milliseconds timeout);

    std::string m_program;
    int m_pid = -1;
    int m_stdout = -1;
    bool m_reaped = false;
    int m_status = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_outputEnded = false;
    std::thread m_reader;
};
