// The speed constants of the rates that have one. The expected constants come from the
// kernel's header, the code's from the C library's, and the kernel itself reads each
// constant back as its rate.
#include "platform/posix/TermiosSpeed.h"

#include "platform/posix/UniqueFd.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// An empty speed means that the rate has no constant, and TermiosSpeedOf must say so rather than
// pick a near one.
struct SpeedCase {
    const char* name;
    std::uint32_t nBaud;
    std::optional<unsigned int> speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

const SpeedCase kSpeedCases[] = {
    {"Rate50", 50, B50},
    {"Rate75", 75, B75},
    {"Rate110", 110, B110},
    {"Rate134", 134, B134},
    {"Rate150", 150, B150},
    {"Rate200", 200, B200},
    {"Rate300", 300, B300},
    {"Rate600", 600, B600},
    {"Rate1200", 1200, B1200},
    {"Rate1800", 1800, B1800},
    {"Rate2400", 2400, B2400},
    {"Rate4800", 4800, B4800},
    {"Rate9600", 9600, B9600},
    {"Rate19200", 19200, B19200},
    {"Rate38400", 38400, B38400},
    {"Rate57600", 57600, B57600},
    {"Rate115200", 115200, B115200},
    {"Rate230400", 230400, B230400},
    {"Rate460800", 460800, B460800},
    {"Rate500000", 500000, B500000},
    {"Rate576000", 576000, B576000},
    {"Rate921600", 921600, B921600},
    {"Rate1000000", 1000000, B1000000},
    {"Rate1152000", 1152000, B1152000},
    {"Rate1500000", 1500000, B1500000},
    {"Rate2000000", 2000000, B2000000},
    {"Rate2500000", 2500000, B2500000},
    {"Rate3000000", 3000000, B3000000},
    {"Rate3500000", 3500000, B3500000},
    {"Rate4000000", 4000000, B4000000},
    // B0 means "hang up", not a rate.
    {"ZeroHasNone", 0, std::nullopt},
    {"RateBetweenNamedOnesHasNone", 12345, std::nullopt},
    {"RateNextToANamedOneHasNone", 9601, std::nullopt},
    {"RateAboveTheLastHasNone", 4500000, std::nullopt},
};

class TermiosSpeedTest : public testing::TestWithParam<SpeedCase> {};

TEST_P(TermiosSpeedTest, GivesTheConstantThatTheKernelReadsAsTheRate) {
    const SpeedCase& c = GetParam();
    const std::optional<unsigned int> speed = TermiosSpeedOf(c.nBaud);
    // Compares the optionals whole, so a constant where none is expected fails just as a wrong one
    // does. Rates without a constant are finished after this, as there is nothing to give the
    // kernel.
    ASSERT_EQ(speed, c.speed);
    if (!speed) {
        return;
    }
    // The master side of a pseudo-terminal takes terminal attributes as a serial port does, so no
    // hardware is needed. O_NOCTTY keeps it from becoming the test's controlling terminal.
    const CUniqueFd fdMaster(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(fdMaster.IsValid());
    termios2 attributes{};
    ASSERT_EQ(::ioctl(fdMaster.Get(), TCGETS2, &attributes), 0);
    // CBAUD covers the output speed bits and CIBAUD the input ones. Both are cleared first, since
    // or-ing a constant into old bits could make a different speed. Input bits left at zero tell
    // the kernel to use the output rate for input too.
    attributes.c_cflag = (attributes.c_cflag & ~static_cast<tcflag_t>(CBAUD | CIBAUD)) | *speed;
    // With the numeric rates at zero, the rates read back can only come from the constant in
    // c_cflag. For 9600, B9600 goes in and both fields must come back as 9600.
    attributes.c_ispeed = 0;
    attributes.c_ospeed = 0;
    ASSERT_EQ(::ioctl(fdMaster.Get(), TCSETS2, &attributes), 0);
    // A fresh structure, so that the check sees what the kernel stored and not what was passed to
    // it.
    termios2 readBack{};
    ASSERT_EQ(::ioctl(fdMaster.Get(), TCGETS2, &readBack), 0);
    EXPECT_EQ(readBack.c_ospeed, c.nBaud);
    EXPECT_EQ(readBack.c_ispeed, c.nBaud);
}

INSTANTIATE_TEST_SUITE_P(Cases, TermiosSpeedTest, testing::ValuesIn(kSpeedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
