#include "tests/support/ChildProcess.h"

#include <cstdio>

std::string CChildProcess::WaitForLine(const std::string& prefix, std::size_t from,
                                       std::chrono::milliseconds timeout) {
    const std::string found = m_output.WaitForLine(prefix, from, timeout);
    // Whatever the test then says, the log shows how the child ended.
    if (found.empty() && m_output.Ended()) {
        std::fprintf(stderr, "no line starting with \"%s\": %s\n", prefix.c_str(),
                     Summary().c_str());
    }
    return found;
}

std::vector<std::string> CChildProcess::Lines() {
    return m_output.Lines();
}

std::size_t CChildProcess::CountLines(const std::string& text) {
    return m_output.CountLines(text);
}

bool CChildProcess::OutputEnded() {
    return m_output.Ended();
}

std::string CChildProcess::Summary() {
    std::string summary = m_program + " " + DescribeEnd();
    summary += "\n--- its standard output:\n";
    for (const std::string& line : m_output.Lines()) {
        summary += line + "\n";
    }
    summary += "---";
    return summary;
}

int CChildProcess::Stop() {
    const int nStatus = StopChild();
    // The child's end of its output closed with it: once the reader has taken what was
    // still in the pipe, Lines() holds everything it wrote.
    m_output.WaitForEnd(std::chrono::seconds(5));
    return nStatus;
}
