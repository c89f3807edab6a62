#pragma once

#include "tests/support/FarEndWriter.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

// The far end of a virtual bridge's pseudo-terminal, written by a thread of its own as
// fast as the bridge takes bytes: the test stream (StreamByte) from position 0 until
// nTotal bytes are written or the object goes. A flooding bridge (--flood) then floods its
// handles, and any other is kept busy at its rate of reports or its baud rate.
class CPtyFeeder {
public:
    static constexpr std::uint64_t kEndless = std::numeric_limits<std::uint64_t>::max();

    explicit CPtyFeeder(const std::string& strPath, std::uint64_t nTotal = kEndless);
    ~CPtyFeeder();
    CPtyFeeder(const CPtyFeeder&) = delete;
    CPtyFeeder& operator=(const CPtyFeeder&) = delete;

    bool Valid() const { return m_writer.Valid(); }
    std::uint64_t Written() const { return m_nWritten.load(); }
    bool Done() const { return m_nWritten.load() == m_nTotal; }
    // Processor time of the writing thread, so that it can be left out of the process's.
    double CpuSeconds() const { return m_writer.CpuSeconds(); }

private:
    // Runs on the feeder's thread.
    void Run(int fd, int fdStop);

    const std::uint64_t m_nTotal;
    std::atomic<std::uint64_t> m_nWritten{0};
    CFarEndWriter m_writer;
};
