#pragma once

#include "tests/support/LineCollector.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A program of the build run as a child process, its standard output collected line by
// line. Its standard error is the test's own, so the reason for a failed start, or a
// sanitizer's report, shows in the test's log. Linux tells it to end with SIGTERM; Windows
// has no such signal, so there its standard input is a pipe that only this object holds,
// and closing it is how the build's tools are told to end. The destructor stops it.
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
    // Tells the child to end and waits for its exit, then kills it if it has not come
    // within 10 s, and for the end of its output; returns how it ended as the system
    // says it: the status that waitpid gives on Linux, the exit code on Windows.
    int Stop();
    int Pid() const;

private:
    // The child as the system holds it, and the calls that differ per system: in
    // posix/ChildProcess.cpp and win32/ChildProcess.cpp.
    struct CProcess;
    // Runs on the output reader thread.
    void ReadOutput();
    int StopChild();
    // How the child ended, or that it still runs, for Summary().
    std::string DescribeEnd();

    std::string m_program;
    std::unique_ptr<CProcess> m_pProcess;
    CLineCollector m_output;
    std::thread m_reader;
};
