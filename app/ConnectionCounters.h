#pragma once

#include <cstddef>
#include <cstdint>

// What a connection has moved since Start: the bytes received and sent, and the times the
// bridge's input buffer was found full, each of which may have lost input reports. The
// sender counts from when it was made and a reader from its own start, and a connection
// that reconnects after an unplug starts a new reader: the counts since Start are kept
// here from theirs. UI thread only.
class CConnectionCounters {
public:
    struct Counts {
        std::uint64_t nReceived = 0;
        std::uint64_t nSent = 0;
        std::uint64_t nOverruns = 0;
    };

    // A Start; nSenderBytes is the sender's count now.
    void Restart(std::uint64_t nSenderBytes) {
        m_nReceived = 0;
        m_nSenderBytesAtStart = nSenderBytes;
        m_nEarlierOverruns = 0;
    }
    void AddReceived(std::size_t nBytes) { m_nReceived += nBytes; }
    // The connection's reader is about to start again: what the last one found stays.
    void KeepOverruns(std::uint64_t nReaderOverruns) { m_nEarlierOverruns += nReaderOverruns; }

    std::uint64_t Overruns(std::uint64_t nReaderOverruns) const {
        return m_nEarlierOverruns + nReaderOverruns;
    }
    Counts Now(std::uint64_t nSenderBytes, std::uint64_t nReaderOverruns) const {
        return {m_nReceived, nSenderBytes - m_nSenderBytesAtStart, Overruns(nReaderOverruns)};
    }

private:
    std::uint64_t m_nReceived = 0;
    std::uint64_t m_nSenderBytesAtStart = 0;
    std::uint64_t m_nEarlierOverruns = 0;
};
