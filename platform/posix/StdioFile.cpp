/*
 * Opens, measures, reads and closes regular files for CStdioFile through plain descriptors.
 */
#include "platform/StdioFile.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CStdioFile::NativeFile CStdioFile::OpenNative(std::u16string_view path, std::size_t& nLength) {
    // Non-blocking, so that opening a pipe without a writer does not wait for one.
    const int fd = open(ToNativeFileName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return kNoFile;
    }
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that will be read. It
    // turns away pipes, folders and devices, and nLength is set only on success.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return kNoFile;
    }
    nLength = static_cast<std::size_t>(info.st_size);
    return fd;
}

std::ptrdiff_t CStdioFile::ReadNative(NativeFile file, char* pData, std::size_t nSize) {
    ssize_t count;
    do {
        count = read(static_cast<int>(file), pData, nSize);
    } while (count < 0 && errno == EINTR);
    // Zero means end of file and a negative count an error; a count below nSize is a normal short
    // read.
    return count;
}

void CStdioFile::CloseNative(NativeFile file) {
    close(static_cast<int>(file));
}
