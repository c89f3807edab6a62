/*
 * Writes the test stream to a pseudo-terminal on the writer's thread until the total is reached, a
 * write fails or a stop is signalled. The atomic m_nWritten is both the stream position and the
 * progress other threads read.
 */
#include "tests/gui/PtyFeeder.h"

#include "tests/support/ByteStream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

// m_writer is declared last, so the total and the counter that Run uses exist before it and are
// destroyed after it.
CPtyFeeder::CPtyFeeder(const std::string& strPath, std::uint64_t nTotal)
    : m_nTotal(nTotal), m_writer(strPath, [this](int fd, int fdStop) { Run(fd, fdStop); }) {}

CPtyFeeder::~CPtyFeeder() = default;

void CPtyFeeder::Run(int fd, int fdStop) {
    std::array<std::uint8_t, 16 * 1024> chunk{};
    std::uint64_t nChunkStart = 0;
    std::size_t nChunkSize = 0;
    std::size_t nChunkDone = 0;
    while (m_nWritten.load() < m_nTotal) {
        // Refilled only when used up: if 5000 of 16384 bytes are taken, the next write goes on
        // from byte 5000.
        if (nChunkDone == nChunkSize) {
            nChunkStart = m_nWritten.load();
            nChunkSize = static_cast<std::size_t>(
                std::min<std::uint64_t>(chunk.size(), m_nTotal - nChunkStart));
            for (std::size_t i = 0; i < nChunkSize; ++i) {
                chunk[i] = StreamByte(nChunkStart + i);
            }
            nChunkDone = 0;
        }
        const ssize_t n = write(fd, chunk.data() + nChunkDone, nChunkSize - nChunkDone);
        if (n > 0) {
            nChunkDone += static_cast<std::size_t>(n);
            m_nWritten += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return; // the bridge has gone
        }
        // The pseudo-terminal is full: the bridge holds back, as flow control would.
        pollfd fds[2] = {{fd, POLLOUT, 0}, {fdStop, POLLIN, 0}};
        // Waits without a timeout, so fdStop is what ends a wait on a terminal that stays full.
        if ((poll(fds, 2, -1) < 0 && errno != EINTR) || (fds[1].revents & POLLIN) != 0) {
            return;
        }
    }
}
