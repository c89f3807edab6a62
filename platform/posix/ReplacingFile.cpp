#include "platform/ReplacingFile.h"

#include "platform/FileNames.h"
#include "platform/WholeWrite.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int Fd(std::intptr_t file) {
    return static_cast<int>(file);
}

std::u16string Decimal(unsigned long long value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

CReplacingFile::CReplacingFile(std::u16string_view target) : m_target(target) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = m_target.rfind(u'/');
    const std::u16string folder =
        slash == std::u16string::npos ? u"" : m_target.substr(0, slash + 1);
    const std::u16string name =
        slash == std::u16string::npos ? m_target : m_target.substr(slash + 1);
    // O_EXCL refuses a name that exists, and the next number is tried. For target "/a/b.txt" in
    // process 7 the first name is "/a/.b.txt.part-7-0". Staying in the target's folder keeps the
    // later rename within one folder.
    for (int attempt = 0; attempt < 100 && m_file == kNoFile; ++attempt) {
        m_path = folder + u"." + name + u".part-" + Decimal(static_cast<unsigned>(getpid())) +
                 u"-" + Decimal(counter++);
        const int fd =
            open(ToNativeFileName(m_path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        m_file = fd >= 0 ? fd : kNoFile;
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    m_nError = m_file == kNoFile ? errno : 0;
    // Kept apart from m_file, which Finish clears, so that the destructor still knows there is a
    // file to remove.
    m_bCreated = m_file != kNoFile;
}

CReplacingFile::~CReplacingFile() {
    if (m_file != kNoFile) {
        close(Fd(m_file));
    }
    if (m_bCreated && !m_bRenamed) {
        unlink(ToNativeFileName(m_path).c_str());
    }
}

int CReplacingFile::Write(std::string_view data) {
    return WriteWhole(m_file, data);
}

int CReplacingFile::Finish() {
    // The data is synced before the rename can give it the target's name. The close runs even
    // after a failed sync, and the sync error is the one returned.
    const int synced = fsync(Fd(m_file)) == 0 ? 0 : errno;
    const int closed = close(Fd(m_file)) == 0 ? 0 : errno;
    m_file = kNoFile;
    return synced != 0 ? synced : closed;
}

int CReplacingFile::RenameToTarget() {
    if (rename(ToNativeFileName(m_path).c_str(), ToNativeFileName(m_target).c_str()) != 0) {
        return errno;
    }
    m_bRenamed = true;
    return 0;
}
