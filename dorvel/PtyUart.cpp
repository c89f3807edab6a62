#include "dorvel/PtyUart.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

struct SpeedEntry {
    std::uint32_t nBaud;
    speed_t speed;
};

constexpr std::array<SpeedEntry, 26> kSpeeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000},
}};

bool SpeedFor(std::uint32_t nBaud, speed_t& speed) {
    for (const SpeedEntry& entry : kSpeeds) {
        if (entry.nBaud == nBaud) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

std::string Failure(const char* pszWhat) {
    return std::string(pszWhat) + ": " + std::strerror(errno);
}

} // namespace

CPtyUart::CPtyUart(CUniqueFd fdMaster, CUniqueFd fdSlave, std::string strSlavePath)
    : m_fdMaster(std::move(fdMaster)), m_fdSlave(std::move(fdSlave)),
      m_strSlavePath(std::move(strSlavePath)) {}

std::unique_ptr<CPtyUart> CPtyUart::Open(std::string& strError) {
    CUniqueFd fdMaster(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fdMaster.IsValid()) {
        strError = Failure("cannot open a pseudo-terminal");
        return nullptr;
    }
    std::array<char, 128> szSlave{};
    if (::grantpt(fdMaster.Get()) != 0 || ::unlockpt(fdMaster.Get()) != 0 ||
        ::ptsname_r(fdMaster.Get(), szSlave.data(), szSlave.size()) != 0) {
        strError = Failure("cannot set up the pseudo-terminal");
        return nullptr;
    }
    CUniqueFd fdSlave(::open(szSlave.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios settings{};
    if (!fdSlave.IsValid() || ::tcgetattr(fdSlave.Get(), &settings) != 0) {
        strError = Failure(("cannot open " + std::string(szSlave.data())).c_str());
        return nullptr;
    }
    // A UART passes bytes untouched: no echo (the bridge would read its own output back),
    // no line editing, no newline translation.
    ::cfmakeraw(&settings);
    if (::tcsetattr(fdSlave.Get(), TCSANOW, &settings) != 0) {
        strError = Failure(("cannot set " + std::string(szSlave.data()) + " raw").c_str());
        return nullptr;
    }
    return std::unique_ptr<CPtyUart>(
        new CPtyUart(std::move(fdMaster), std::move(fdSlave), szSlave.data()));
}

bool CPtyUart::Apply(const UartSettings& settings) {
    speed_t speed = B0;
    termios attributes{};
    if (!SpeedFor(settings.nBaud, speed) || ::tcgetattr(m_fdSlave.Get(), &attributes) != 0) {
        return false;
    }
    attributes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    attributes.c_cflag |= CS8;
    if (settings.eParity != EParity::None) {
        attributes.c_cflag |= PARENB;
    }
    if (settings.eParity == EParity::Odd) {
        attributes.c_cflag |= PARODD;
    }
    if (settings.nStopBits == 2) {
        attributes.c_cflag |= CSTOPB;
    }
    return ::cfsetispeed(&attributes, speed) == 0 && ::cfsetospeed(&attributes, speed) == 0 &&
           ::tcsetattr(m_fdSlave.Get(), TCSANOW, &attributes) == 0;
}

std::size_t CPtyUart::Send(std::span<const std::uint8_t> bytes) {
    const ssize_t nWritten = ::write(m_fdMaster.Get(), bytes.data(), bytes.size());
    return nWritten > 0 ? static_cast<std::size_t>(nWritten) : 0;
}

std::size_t CPtyUart::Receive(std::span<std::uint8_t> buffer) {
    const ssize_t nRead = ::read(m_fdMaster.Get(), buffer.data(), buffer.size());
    return nRead > 0 ? static_cast<std::size_t>(nRead) : 0;
}
