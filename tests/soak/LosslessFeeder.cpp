/*
 * Runs a worker thread that repeats three steps for each bite: write it, see it arrive on the
 * watching handle, see the receive handle's queue drain. A step that returns false ends the
 * thread, and GiveUp keeps the reason for Problem. The progress counters are atomic and the reason
 * is guarded by a mutex, so the owner can read them while the thread runs.
 */
#include "tests/soak/LosslessFeeder.h"

#include "tests/support/ByteStream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// A bite that has not arrived, or a queue that has not emptied, by then never will.
constexpr std::chrono::seconds kStall{20};
// Bounds each poll, so that a stop request or a stall is noticed soon even when nothing happens on
// the handle.
constexpr int kPollSliceMs = 100;

} // namespace

CLosslessFeeder::CLosslessFeeder(const std::string& strPath, std::uint64_t nTotal, int fdWatch,
                                 int fdReceive)
    : m_nTotal(nTotal), m_fdWatch(fdWatch), m_fdReceive(fdReceive),
      m_fd(open(strPath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
    // Started in the body, once all members are built, since Run uses them at once. If the open
    // failed there is no thread, and Written stays 0.
    if (m_fd >= 0) {
        m_thread = std::thread([this] { Run(); });
    }
}

CLosslessFeeder::~CLosslessFeeder() {
    // The order matters: the flag lets the loops end, and the join makes sure that the thread no
    // longer uses m_fd when it is closed. The watching and receive handles are left open for the
    // caller.
    m_bStop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::string CLosslessFeeder::Problem() {
    const std::lock_guard lock(m_mutex);
    return m_strProblem;
}

void CLosslessFeeder::GiveUp(const std::string& strWhy) {
    const std::lock_guard lock(m_mutex);
    m_strProblem = strWhy + " after " + std::to_string(m_nWritten.load()) + " bytes";
}

void CLosslessFeeder::Run() {
    while (!m_bStop && m_nWritten.load() < m_nTotal) {
        const std::uint64_t nFirst = m_nWritten.load();
        const auto nCount =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBiteBytes, m_nTotal - nFirst));
        if (!WriteBite(nFirst, nCount) || !AwaitBite(nCount) || !AwaitReceiveQueueEmpty()) {
            return;
        }
        // Counted after all three steps, so a bite that failed midway is not included. The sum is
        // also the next bite's stream offset: a total of 3000 goes as 1240, 1240 and 520 bytes.
        m_nWritten += nCount;
        ++m_nBites;
    }
}

bool CLosslessFeeder::WriteBite(std::uint64_t nFirst, std::size_t nCount) {
    std::array<std::uint8_t, kBiteBytes> bite{};
    for (std::size_t i = 0; i < nCount; ++i) {
        bite[i] = StreamByte(nFirst + i);
    }
    std::size_t nDone = 0;
    while (nDone < nCount && !m_bStop) {
        const ssize_t n = write(m_fd, bite.data() + nDone, nCount - nDone);
        if (n > 0) {
            nDone += static_cast<std::size_t>(n);
            continue;
        }
        // EAGAIN means that the pseudo-terminal is full and EINTR that a signal came; both lead to
        // a wait for room and another try from nDone.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            GiveUp("the pseudo-terminal refused a write");
            return false;
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        poll(&pfd, 1, kPollSliceMs);
    }
    return nDone == nCount;
}

// The watching handle reads the bite's reports: byte 0 of each is its payload length.
bool CLosslessFeeder::AwaitBite(std::size_t nCount) {
    std::size_t nArrived = 0;
    Clock::time_point lastReport = Clock::now();
    while (nArrived < nCount && !m_bStop) {
        pollfd pfd{m_fdWatch, POLLIN, 0};
        if (poll(&pfd, 1, kPollSliceMs) <= 0) {
            // The time runs from the latest report, so it limits the gap between reports and not
            // the whole bite.
            if (Clock::now() - lastReport > kStall) {
                GiveUp("the bridge's reports stopped");
                return false;
            }
            continue;
        }
        std::array<std::uint8_t, 32> report{};
        const ssize_t n = read(m_fdWatch, report.data(), report.size());
        if (n <= 0) {
            GiveUp("the watching handle was closed");
            return false;
        }
        nArrived += report[0];
        lastReport = Clock::now();
    }
    return nArrived == nCount;
}

// Asks again and again, because poll can tell that data is waiting but not that another reader has
// taken it. The deadline here covers the whole emptying, and a stop request returns false.
bool CLosslessFeeder::AwaitReceiveQueueEmpty() {
    const Clock::time_point deadline = Clock::now() + kStall;
    while (!m_bStop) {
        int nUnread = 0;
        if (ioctl(m_fdReceive, FIONREAD, &nUnread) != 0) {
            GiveUp("the receive handle cannot be asked for its queue");
            return false;
        }
        if (nUnread == 0) {
            return true;
        }
        if (Clock::now() > deadline) {
            GiveUp("the receive handle's queue stopped emptying");
            return false;
        }
        std::this_thread::yield();
    }
    return false;
}
