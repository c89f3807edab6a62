#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// The far end of a virtual bridge's pseudo-terminal, written by a thread of its own as
// fast as the bridge takes bytes: the test stream (StreamByte) from position 0 until
// nTotal bytes are written or the object goes.
class CStreamFeeder {
public:
    CStreamFeeder(const std::string& strPath, std::uint64_t nTotal);
    ~CStreamFeeder();
    CStreamFeeder(const CStreamFeeder&) = delete;
    CStreamFeeder& operator=(const CStreamFeeder&) = delete;

    bool Valid() const { return m_fd >= 0; }
    std::uint64_t Written() const { return m_nWritten.load(); }
    bool Done() const { return m_nWritten.load() == m_nTotal; }

private:
    // Runs on the feeder's thread.
    void Run();

    const std::uint64_t m_nTotal;
    int m_fd = -1;
    int m_fdStop = -1;
    std::atomic<std::uint64_t> m_nWritten{0};
    std::thread m_thread;
};
