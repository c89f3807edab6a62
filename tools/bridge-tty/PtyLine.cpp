// termios2 carries a rate of any value (BOTHER); its header cannot be used together with
// <termios.h>, so this file stays apart from the rest of the pseudo-terminal code.
#include "tools/bridge-tty/PtyLine.h"

#include "platform/posix/TermiosSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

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
    // A rate without a constant of its own goes as BOTHER, with the rate itself in the
    // speed fields.
    attributes.c_cflag |= CS8 | CREAD | CLOCAL | TermiosSpeedOf(settings.nBaud).value_or(BOTHER);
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
