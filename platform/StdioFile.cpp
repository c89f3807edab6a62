/*
 * Reads a file in chunks into m_buffer and cuts lines from it. ReadString looks for a line feed
 * from m_pos on and calls Fill until one is there or no more comes, then moves m_pos past the
 * line.
 */
#include "platform/StdioFile.h"

namespace {
constexpr std::size_t kChunk = 1 << 16;
constexpr char kEndOfText = 0x1A;
} // namespace

CStdioFile::~CStdioFile() {
    Close();
}

BOOL CStdioFile::Open(std::u16string_view path) {
    Close();
    std::size_t nLength = 0;
    const NativeFile file = OpenNative(path, nLength);
    if (file == kNoFile) {
        return FALSE;
    }
    m_file = file;
    m_length = nLength;
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_failed = false;
    return TRUE;
}

void CStdioFile::Close() {
    if (m_file != kNoFile) {
        CloseNative(m_file);
        m_file = kNoFile;
    }
}

bool CStdioFile::Fill() {
    if (m_eof || m_file == kNoFile) {
        return false;
    }
    // Dropping the bytes already handed out keeps the buffer to one unfinished line and a chunk.
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    const std::size_t kept = m_buffer.size();
    m_buffer.resize(kept + kChunk);
    const std::ptrdiff_t count = ReadNative(m_file, m_buffer.data() + kept, kChunk);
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
    // True even when nothing was added; the next call then returns false through m_eof.
    return true;
}

BOOL CStdioFile::ReadString(std::u16string& line) {
    // Each byte is looked at once, however long the line.
    std::size_t scanned = 0;
    std::size_t newline;
    while ((newline = m_buffer.find('\n', m_pos + scanned)) == std::string::npos) {
        // Counted from m_pos, since Fill moves the unread bytes to the front.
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
    // Only a line feed takes a carriage return along: "ab\r\n" gives "ab", while a last "ab\r"
    // keeps its '\r'.
    if (end > m_pos && newline < m_buffer.size() && m_buffer[end - 1] == '\r') {
        --end;
    }
    line.assign(end - m_pos, u'\0');
    for (std::size_t i = m_pos; i < end; ++i) {
        // Through unsigned char, so that byte 0xE9 becomes 0x00E9 and not 0xFFE9 where char is
        // signed.
        line[i - m_pos] = static_cast<unsigned char>(m_buffer[i]);
    }
    m_pos = newline < m_buffer.size() ? newline + 1 : newline;
    return TRUE;
}
