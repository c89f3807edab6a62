// termios2 carries a rate of any value (BOTHER); its header cannot be used together with
// <termios.h>, so this file stays apart from the rest of the pseudo-terminal code.
#include "tools/bridge-tty/PtyLine.h"

#include <array>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace {

struct NamedRate {
    std::uint32_t nBaud;
    unsigned int nCode;
};

// The rates with a name of their own, which programs and stty show by that name.
constexpr std::array<NamedRate, 30> kNamedRates{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

unsigned int RateCode(std::uint32_t nBaud) {
    for (const NamedRate& rate : kNamedRates) {
        if (rate.nBaud == nBaud) {
            return rate.nCode;
        }
    }
    return BOTHER;
}

} // namespace

std::optional<PtyLineSettings> ReadPtyLine(int fd) {
    termios2 attributes{};
    if (::ioctl(fd, TCGETS2, &attributes) != 0) {
        return std::nullopt;
    }
    // The kernel keeps the rate itself in c_ospeed whichever way it was set.
    return PtyLineSettings{attributes.c_ospeed, (attributes.c_cflag & CSTOPB) != 0};
}

bool SetUpPtyLine(int fd, const PtyLineSettings& settings) {
    termios2 attributes{};
    if (::ioctl(fd, TCGETS2, &attributes) != 0) {
        return false;
    }
    attributes.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    attributes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    attributes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    attributes.c_lflag |= EXTPROC;
    attributes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CBAUD | CIBAUD | CSTOPB);
    attributes.c_cflag |= CS8 | CREAD | CLOCAL | RateCode(settings.nBaud);
    if (settings.bTwoStopBits) {
        attributes.c_cflag |= CSTOPB;
    }
    attributes.c_ispeed = settings.nBaud;
    attributes.c_ospeed = settings.nBaud;
    attributes.c_cc[VMIN] = 1;
    attributes.c_cc[VTIME] = 0;
    return ::ioctl(fd, TCSETS2, &attributes) == 0;
}

bool KeepExternalProcessing(int fd) {
    termios2 attributes{};
    if (::ioctl(fd, TCGETS2, &attributes) != 0) {
        return false;
    }
    if ((attributes.c_lflag & EXTPROC) != 0) {
        return true;
    }
    attributes.c_lflag |= EXTPROC;
    return ::ioctl(fd, TCSETS2, &attributes) == 0;
}
