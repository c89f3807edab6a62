#include "platform/AppendFile.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CAppendFile::CAppendFile(std::u16string_view path) {
    const int fd = open(ToNativeFileName(std::u16string(path)).c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    m_file = fd >= 0 ? fd : kNoFile;
    m_nError = fd >= 0 ? 0 : errno;
}

CAppendFile::~CAppendFile() {
    if (m_file != kNoFile) {
        close(static_cast<int>(m_file));
    }
}

int CAppendFile::Write(std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t count =
            write(static_cast<int>(m_file), data.data() + done, data.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write that takes nothing has met a full disk.
            return count < 0 ? errno : ENOSPC;
        }
        done += static_cast<std::size_t>(count);
    }
    return 0;
}
