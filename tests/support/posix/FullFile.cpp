/*
 * Makes writes fail as on a full disk by lowering the process's file size limit and ignoring
 * SIGXFSZ, until the destructor puts both back. The saved state is global, so two of these objects
 * must not overlap in time.
 */
#include "tests/support/FullFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr std::size_t kFits = 1000;
// What was there before, to put back.
rlimit g_savedLimit{};
struct sigaction g_savedXfsz {};

} // namespace

CFullFile::CFullFile(const std::string& folder) : m_strPath(folder + "/record.bin") {
    if (getrlimit(RLIMIT_FSIZE, &g_savedLimit) != 0) {
        m_strFailure = std::string("getrlimit: ") + std::strerror(errno);
        return;
    }
    // Without this, a write past the limit kills the process instead of failing.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &g_savedXfsz);
    // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise the
    // soft one again without privileges.
    rlimit limit = g_savedLimit;
    limit.rlim_cur = kFits;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        m_strFailure = std::string("setrlimit: ") + std::strerror(errno);
        // The limit is still the old one here, so only the signal's action has to go back.
        sigaction(SIGXFSZ, &g_savedXfsz, nullptr);
    }
}

CFullFile::~CFullFile() {
    if (Valid()) {
        setrlimit(RLIMIT_FSIZE, &g_savedLimit);
        sigaction(SIGXFSZ, &g_savedXfsz, nullptr);
    }
}

std::size_t CFullFile::Fits() const {
    return kFits;
}

int CFullFile::WriteError() const {
    return EFBIG;
}
