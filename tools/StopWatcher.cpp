#include "tools/StopWatcher.h"

#include "platform/posix/HandleFd.h"

#include <array>
#include <poll.h>

CStopWatcher::CStopWatcher(int fdStop, std::function<void()> fnStop)
    : m_thread([this, fdStop, fnStop = std::move(fnStop)] { Watch(fdStop, fnStop); }) {}

CStopWatcher::~CStopWatcher() {
    m_quit.Signal();
    m_thread.join();
}

void CStopWatcher::Watch(int fdStop, const std::function<void()>& fnStop) const {
    std::array<pollfd, 2> fds{{{fdStop, POLLIN, 0}, {WakeEventFd(m_quit), POLLIN, 0}}};
    // A signal that interrupts the wait is not a stop one: it is blocked, and read here.
    while (::poll(fds.data(), fds.size(), -1) < 0 || (fds[0].revents | fds[1].revents) == 0) {
    }
    if ((fds[0].revents & POLLIN) != 0) {
        fnStop();
    }
}
