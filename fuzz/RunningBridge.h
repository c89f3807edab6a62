#pragma once

#include "dorvel/posix/VirtualBridge.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A virtual bridge with a loopback UART, no pacing and no limit on input reports, served
// by a thread of its own in a private folder for as long as the object lives: every valid
// output report's payload comes straight back as input reports.
class CRunningBridge {
public:
    // Aborts when the bridge cannot attach: a fuzz run without it would test nothing.
    CRunningBridge();
    CRunningBridge(const CRunningBridge&) = delete;
    CRunningBridge& operator=(const CRunningBridge&) = delete;
    ~CRunningBridge();

    const std::string& SocketPath() const { return m_bridge.SocketPath(); }
    std::uint64_t DroppedPackets() const { return m_bridge.DroppedPackets(); }

    // Handles the bridge has closed so far.
    std::uint64_t Closes();
    // False when fewer than nCloses handles are closed by then.
    bool WaitForCloses(std::uint64_t nCloses, std::chrono::milliseconds timeout);

private:
    void OnEvent(const std::string& strLine);

    std::string m_strDir;
    std::mutex m_mutex;
    std::condition_variable m_closed;
    std::uint64_t m_nCloses = 0;
    CVirtualBridge m_bridge;
    std::thread m_thread;
};
