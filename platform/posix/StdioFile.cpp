#include "platform/StdioFile.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::size_t kChunk = 1 << 16;
constexpr char kEndOfText = 0x1A;
} // namespace

CStdioFile::~CStdioFile() {
    Close();
}

BOOL CStdioFile::Open(std::u16string_view path) {
    Close();
    // Non-blocking, so that opening a pipe without a writer does not wait for one.
    const int fd = open(ToNativeFileName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return FALSE;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return FALSE;
    }
    m_fd = fd;
    m_length = static_cast<std::size_t>(info.st_size);
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_failed = false;
    return TRUE;
}

void CStdioFile::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool CStdioFile::Fill() {
    if (m_eof || m_fd < 0) {
        return false;
    }
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    const std::size_t kept = m_buffer.size();
    m_buffer.resize(kept + kChunk);
    ssize_t count;
    do {
        count = read(m_fd, m_buffer.data() + kept, kChunk);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        m_failed = true;
        m_eof = true;
        m_buffer.resize(kept);
        return false;
    }
    m_buffer.resize(kept + static_cast<std::size_t>(count));
    if (const std::size_t end = m_buffer.find(kEndOfText, kept); end != std::string::npos) {
        m_buffer.resize(end);
        m_eof = true;
    } else if (count == 0) {
        m_eof = true;
    }
    return true;
}

BOOL CStdioFile::ReadString(std::u16string& line) {
    // Each byte is looked at once, however long the line.
    std::size_t scanned = 0;
    std::size_t newline;
    while ((newline = m_buffer.find('\n', m_pos + scanned)) == std::string::npos) {
        scanned = m_buffer.size() - m_pos;
        if (!Fill()) {
            break;
        }
    }
    if (m_failed) {
        return FALSE;
    }
    if (newline == std::string::npos) {
        if (m_pos >= m_buffer.size()) {
            return FALSE;
        }
        newline = m_buffer.size(); // a last line without a line feed
    }
    std::size_t end = newline;
    if (end > m_pos && newline < m_buffer.size() && m_buffer[end - 1] == '\r') {
        --end;
    }
    line.assign(end - m_pos, u'\0');
    for (std::size_t i = m_pos; i < end; ++i) {
        line[i - m_pos] = static_cast<unsigned char>(m_buffer[i]);
    }
    m_pos = newline < m_buffer.size() ? newline + 1 : newline;
    return TRUE;
}
