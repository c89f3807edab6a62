#pragma once

#include "dorvel/posix/VirtualBridge.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

enum class EUartKind { Loopback, Pty };

// A virtual bridge run in a thread of the test, its event lines collected.
class CInProcessBridge {
public:
    // Throws when the bridge cannot attach. The "attached" line is taken off the events.
    CInProcessBridge(const std::string& strDir, EUartKind eUart, const std::string& strName = "",
                     VirtualBridgeTiming timing = {});
    ~CInProcessBridge();
    CInProcessBridge(const CInProcessBridge&) = delete;
    CInProcessBridge& operator=(const CInProcessBridge&) = delete;

    // Stops the bridge and waits until it has unplugged; idempotent.
    void Unplug();

    const std::string& Name() const { return m_bridge.Name(); }
    const std::string& SocketPath() const { return m_strSocketPath; }
    const std::string& UartPath() const { return m_strUart; }
    std::uint64_t DroppedPackets() const { return m_bridge.DroppedPackets(); }

    // The next event line, taken off the queue; empty on timeout.
    std::optional<std::string>
    NextEvent(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Takes events up to and including strLine; false on timeout.
    bool WaitForEvent(const std::string& strLine,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    void OnEvent(const std::string& strLine);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_dqEvents;
    std::string m_strUart;
    CVirtualBridge m_bridge;
    std::string m_strSocketPath;
    std::thread m_thread;
};
