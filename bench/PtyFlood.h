#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The far end of a virtual bridge's pseudo-terminal, written as fast as the bridge takes
// bytes by a thread of its own until the object goes: an unpaced bridge then floods its
// handles, and a paced one is kept busy at its baud rate.
class CPtyFlood {
public:
    explicit CPtyFlood(const std::string& path);
    ~CPtyFlood();
    CPtyFlood(const CPtyFlood&) = delete;
    CPtyFlood& operator=(const CPtyFlood&) = delete;

    bool Valid() const { return m_fd >= 0; }
    std::uint64_t BytesWritten() const { return m_written.load(); }
    // Processor time of the writing thread, so that it can be left out of the process's.
    double CpuSeconds() const;

private:
    // Runs on the flood's thread.
    void Run();

    int m_fd = -1;
    int m_stop = -1;
    std::vector<std::uint8_t> m_pattern;
    std::atomic<std::uint64_t> m_written{0};
    std::thread m_thread;
};
