#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Feeds the test stream (StreamByte) into a virtual bridge's pseudo-terminal, from a
// thread of its own, as fast as the connection's receive handle takes the reports and no
// faster. A bridge keeps at most 63 unread input reports a handle, as a hidraw node does,
// and drops the rest; a flooding bridge (--flood) turns whatever waits in its
// pseudo-terminal into one burst of reports at once, faster than any device could send
// them. So the stream goes in bites of fewer reports than that: after each, the feeder
// waits until a handle of its own has received the whole bite (the bridge hands each
// report to every handle in the same pass) and the receive handle's queue is empty again.
// Whatever is then missing from the RX list was lost by the application.
class CLosslessFeeder {
public:
    CLosslessFeeder(const std::string& strPath, std::uint64_t nTotal, int fdWatch, int fdReceive);
    ~CLosslessFeeder();
    CLosslessFeeder(const CLosslessFeeder&) = delete;
    CLosslessFeeder& operator=(const CLosslessFeeder&) = delete;

    bool Valid() const { return m_fd >= 0; }
    std::uint64_t Written() const { return m_nWritten.load(); }
    std::uint64_t Bites() const { return m_nBites.load(); }
    // Why the feeder gave up, if it did.
    std::string Problem();

    static constexpr std::size_t kBiteBytes = 31 * 40;

private:
    // Run on the feeder's thread.
    void Run();
    bool WriteBite(std::uint64_t nFirst, std::size_t nCount);
    bool AwaitBite(std::size_t nCount);
    bool AwaitReceiveQueueEmpty();
    void GiveUp(const std::string& strWhy);

    const std::uint64_t m_nTotal;
    const int m_fdWatch;
    const int m_fdReceive;
    int m_fd = -1;
    std::atomic<bool> m_bStop{false};
    std::atomic<std::uint64_t> m_nWritten{0};
    std::atomic<std::uint64_t> m_nBites{0};
    std::mutex m_mutex;
    std::string m_strProblem;
    std::thread m_thread;
};
