/*
 * Gathers received bytes until the wanted count, the connection's end or the patience stops it.
 */
#include "tests/platform/LoopbackClient.h"

#include <algorithm>
#include <array>

CLoopbackClient::Bytes CLoopbackClient::ReadExactly(std::size_t nWanted) {
    // Zero is answered here because Read takes it as reading to the end.
    return nWanted == 0 ? Bytes{} : Read(nWanted);
}

CLoopbackClient::Bytes CLoopbackClient::ReadToEnd() {
    return Read(0);
}

CLoopbackClient::Bytes CLoopbackClient::Read(std::size_t nWanted) {
    Bytes all;
    std::array<std::uint8_t, 4096> buffer{};
    // The patience starts anew before each receive, so it limits a silence, not the whole read.
    while ((nWanted == 0 || all.size() < nWanted) && WaitReadable(kPatienceMs)) {
        // For 5,000 wanted bytes the room is at most 4,096, then what remains.
        const std::size_t nRoom =
            nWanted == 0 ? buffer.size() : std::min(buffer.size(), nWanted - all.size());
        const long nCount = ReceiveSome(std::span(buffer).first(nRoom));
        if (nCount <= 0) {
            m_bEnded = true;
            break;
        }
        all.insert(all.end(), buffer.begin(), buffer.begin() + nCount);
    }
    return all;
}
