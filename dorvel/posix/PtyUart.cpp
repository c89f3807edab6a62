#include "dorvel/posix/PtyUart.h"

#include "platform/posix/TermiosSpeed.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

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
    const std::optional<unsigned int> speed = TermiosSpeedOf(settings.nBaud);
    termios attributes{};
    if (!speed || ::tcgetattr(m_fdSlave.Get(), &attributes) != 0) {
        return false;
    }
    attributes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    attributes.c_cflag |= CS8;
    // Linux's pty driver clears PARENB whatever is asked, and glibc's tcsetattr then fails
    // with EINVAL unless something else changed too, so a start with the settings already
    // in place would be refused. A pseudo-terminal keeps the parity only as PARODD.
    if (settings.eParity == EParity::Odd) {
        attributes.c_cflag |= PARODD;
    }
    if (settings.nStopBits == 2) {
        attributes.c_cflag |= CSTOPB;
    }
    return ::cfsetispeed(&attributes, *speed) == 0 && ::cfsetospeed(&attributes, *speed) == 0 &&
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
