#pragma once

#include "platform/win32/UniqueHandle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A program of the build run as a child process with CreateProcessW, its standard output
// collected line by line. Its standard error is the test's own, so the reason for a failed
// start shows in the test's log. Its standard input is a pipe that only this object holds:
// Stop() closes it, which is how the build's tools are told to end on Windows (there is
// no SIGTERM), and the destructor stops the child.
class CChildProcess {
public:
    CChildProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {});
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Waits for a line that starts with prefix, at or after line number from; returns it,
    // or an empty string on timeout or as soon as the child has closed its standard output
    // without writing such a line, and then prints Summary() to stderr.
    std::string WaitForLine(const std::string& prefix, std::size_t from = 0,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::vector<std::string> Lines();
    // How many lines so far are exactly text.
    std::size_t CountLines(const std::string& text);
    bool OutputEnded();
    // For a failure message: the program, how it ended if it has, and what it wrote.
    std::string Summary();
    // Closes the child's standard input and waits for its exit, then terminates it if it
    // has not come within 10 s, and for the end of its output; returns the exit code.
    DWORD Stop();

private:
    // Runs on the output reader thread.
    void ReadOutput();

    std::string m_program;
    CUniqueHandle m_hProcess;
    CUniqueHandle m_hInput;  // the write end of the child's standard input
    CUniqueHandle m_hOutput; // the read end of the child's standard output
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_outputEnded = false;
    std::thread m_reader;
};
