#include "tests/support/FileWriteLimit.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {
// What the signal of a write past the limit did before, to put back.
struct sigaction g_savedXfsz;
} // namespace

CFileWriteLimit::CFileWriteLimit(const std::string&, std::size_t nBytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return;
    }
    m_nSaved[0] = static_cast<std::size_t>(limit.rlim_cur);
    m_nSaved[1] = static_cast<std::size_t>(limit.rlim_max);
    // Without this, a write past the limit kills the process instead of failing.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &g_savedXfsz);
    limit.rlim_cur = static_cast<rlim_t>(nBytes);
    m_bValid = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

CFileWriteLimit::~CFileWriteLimit() {
    rlimit limit{};
    limit.rlim_cur = static_cast<rlim_t>(m_nSaved[0]);
    limit.rlim_max = static_cast<rlim_t>(m_nSaved[1]);
    if (m_bValid) {
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    sigaction(SIGXFSZ, &g_savedXfsz, nullptr);
}

int CFileWriteLimit::WriteError() const {
    return EFBIG;
}
