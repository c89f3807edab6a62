#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// What a child process writes to its standard output, as lines: one thread appends the
// bytes as they come and marks the end, any other thread waits for and reads the lines.
// A line ends at "\n"; a "\r" before it is dropped, since a Windows program's text mode
// writes "\r\n". What follows the last "\n" counts as a line once the output has ended.
class CLineCollector {
public:
    // Runs on the thread that reads the output.
    void Append(const char* bytes, std::size_t count);
    // Runs on the thread that reads the output, once it has read the end.
    void End();

    // Waits for a line that starts with prefix, at or after line number from; returns it,
    // or an empty string on timeout or as soon as the output has ended without one.
    std::string WaitForLine(const std::string& prefix, std::size_t from,
                            std::chrono::milliseconds timeout);
    // Waits up to timeout for the end of the output; true if it has ended.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    std::vector<std::string> Lines();
    // How many lines so far are exactly text.
    std::size_t CountLines(const std::string& text);
    bool Ended();

private:
    void AddLine(std::string line);

    std::string m_pending; // bytes after the last line break; only the appending thread
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_bEnded = false;
};
