#include "platform/posix/UniqueFd.h"

#include <unistd.h>

void CUniqueFd::Reset(int nFd) {
    if (m_nFd >= 0 && m_nFd != nFd) {
        // Linux releases the descriptor even when close reports EINTR, so no retry.
        ::close(m_nFd);
    }
    m_nFd = nFd;
}
