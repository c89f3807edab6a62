/*
 * Wakes a thread that waits in poll by means of an eventfd, which stays readable from Signal until
 * Reset. Waiting does not use the signal up, so several waiters can see the same one.
 */
#include "platform/WakeEvent.h"

#include "platform/posix/HandleFd.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

HANDLE NewEventFd() {
    // Non-blocking, so that Reset returns at once when nothing was signalled.
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) {
        throw std::runtime_error("eventfd failed");
    }
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

} // namespace

CWakeEvent::CWakeEvent() : m_hEvent(NewEventFd()) {}

CWakeEvent::~CWakeEvent() {
    close(HandleFd(m_hEvent));
}

void CWakeEvent::Signal() {
    const std::uint64_t one = 1;
    // The write is refused only when the counter is full, and then the event is readable anyway.
    [[maybe_unused]] const ssize_t ignored = write(HandleFd(m_hEvent), &one, sizeof one);
}

void CWakeEvent::Reset() {
    // One read takes the whole count of an eventfd and leaves it at zero.
    std::uint64_t value;
    while (read(HandleFd(m_hEvent), &value, sizeof value) < 0 && errno == EINTR) {
    }
}

bool WaitForWake(const CWakeEvent& wake, int nTimeoutMs) {
    pollfd fds{WakeEventFd(wake), POLLIN, 0};
    // False stands for a timeout, but also for a poll that failed or was interrupted by a signal.
    return ::poll(&fds, 1, nTimeoutMs) > 0 && (fds.revents & POLLIN) != 0;
}
