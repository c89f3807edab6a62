#include "platform/AppendFile.h"

#include "platform/FileNames.h"
#include "platform/WholeWrite.h"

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
    return WriteWhole(m_file, data);
}
