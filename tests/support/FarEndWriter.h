#pragma once

#include <functional>
#include <string>
#include <thread>

// The far end of a virtual bridge's pseudo-terminal, opened for writing without blocking,
// and a thread of its own that writes it: fnRun gets the descriptor and an event that
// becomes readable when the object goes, and returns then at the latest. Make it the last
// member of its owner, so that the thread starts after what it uses and ends before it.
class CFarEndWriter {
public:
    CFarEndWriter(const std::string& strPath, std::function<void(int fd, int fdStop)> fnRun);
    ~CFarEndWriter();
    CFarEndWriter(const CFarEndWriter&) = delete;
    CFarEndWriter& operator=(const CFarEndWriter&) = delete;

    // Whether the far end opened and the thread runs.
    bool Valid() const { return m_thread.joinable(); }
    // Processor time of the writing thread, so that it can be left out of the process's.
    double CpuSeconds() const;

private:
    int m_fd = -1;
    int m_fdStop = -1;
    std::thread m_thread;
};
