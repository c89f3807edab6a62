#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The far end of a virtual bridge's pseudo-terminal UART, as a terminal program would
// hold it: what is written here arrives at the bridge, and what the bridge sends is
// collected.
class CPtyEnd {
public:
    explicit CPtyEnd(const std::string& path);
    ~CPtyEnd();
    CPtyEnd(const CPtyEnd&) = delete;
    CPtyEnd& operator=(const CPtyEnd&) = delete;

    bool Valid() const { return m_fd >= 0; }
    void Write(const std::vector<std::uint8_t>& bytes);
    // Everything received so far.
    std::vector<std::uint8_t> Received();

private:
    void Collect();

    int m_fd;
    int m_stop[2] = {-1, -1};
    std::mutex m_mutex;
    std::vector<std::uint8_t> m_received;
    std::thread m_collector;
};
