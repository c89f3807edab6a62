#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <termios.h>
#include <vector>

// A terminal program's end of a serial port, opened the way a serial library opens one:
// raw mode and the line's settings set with tcsetattr.
class CSerialEnd {
public:
    explicit CSerialEnd(const std::string& path, speed_t speed = B115200);
    ~CSerialEnd();
    CSerialEnd(const CSerialEnd&) = delete;
    CSerialEnd& operator=(const CSerialEnd&) = delete;

    bool Valid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // tcsetattr with this rate, stop bits and parity flag, as pyserial's setters do.
    void SetLine(speed_t speed, bool bTwoStopBits, bool bParity = false);

    // Writes every byte, waiting for room as a blocking write would.
    void Write(const std::vector<std::uint8_t>& bytes);
    // Reads until nCount bytes have come or nothing has come for quiet.
    std::vector<std::uint8_t> Read(std::size_t nCount,
                                   std::chrono::milliseconds quiet = std::chrono::seconds(5));

private:
    int m_fd;
};
