#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text file read line by line in text mode: every byte is one character of the same
// code (0 to 255), a line feed ends a line and takes a carriage return before it along,
// and the byte 0x1A ends the text. Only regular files are read, so that a folder, a
// device or a pipe without a writer cannot hold the caller.
class CStdioFile {
public:
    CStdioFile() = default;
    ~CStdioFile();
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Opens for reading; FALSE when the file cannot be opened.
    BOOL Open(std::u16string_view path);
    // The next line without its line end; FALSE at the end of the text or when reading
    // failed (then Failed() says so).
    BOOL ReadString(std::u16string& line);
    bool Failed() const { return m_failed; }
    // The file's size in bytes when it was opened.
    std::size_t GetLength() const { return m_length; }
    void Close();

private:
    // The open file: a descriptor on Linux, a handle on Windows.
    using NativeFile = std::intptr_t;
    static constexpr NativeFile kNoFile = -1;

    // The system's part. Opens a regular file for reading, its size into nLength; kNoFile
    // when it cannot be opened or is no regular file.
    static NativeFile OpenNative(std::u16string_view path, std::size_t& nLength);
    // Up to nSize bytes into pData: their count, 0 at the end, -1 when reading failed.
    static std::ptrdiff_t ReadNative(NativeFile file, char* pData, std::size_t nSize);
    static void CloseNative(NativeFile file);

    bool Fill();

    NativeFile m_file = kNoFile;
    std::size_t m_length = 0;
    std::string m_buffer;
    std::size_t m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
};
