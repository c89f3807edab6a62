// The pseudo-terminal of bridge-tty on Linux, on its own: the terminal program's settings
// as news on the master.

#include "tools/bridge-tty/SerialPty.h"
#include "tests/support/SerialEnd.h"
#include "tools/bridge-tty/PtyLine.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <termios.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reads the master until a read tells something other than Nothing, or a second passes.
CSerialPty::ReadResult NextNews(CSerialPty& pty, std::vector<std::uint8_t>& vData) {
    for (int nTry = 0; nTry < 100; ++nTry) {
        pollfd fd{pty.MasterFd(), POLLIN, 0};
        ::poll(&fd, 1, 10);
        const CSerialPty::ReadResult result = pty.Read(vData);
        if (result != CSerialPty::ReadResult::Nothing) {
            return result;
        }
    }
    return CSerialPty::ReadResult::Nothing;
}

// A terminal program's settings arrive as news on the master, also from a program that
// clears external processing, and also after it closed and opened the line again.
TEST(SerialPtyTest, SettingsArriveAsNewsAmongTheData) {
    std::string strError;
    const std::unique_ptr<CSerialPty> pPty = CSerialPty::Open({19200, true}, strError);
    ASSERT_TRUE(pPty) << strError;
    EXPECT_EQ(pPty->LineSettings(), (PtyLineSettings{19200, true}));

    for (int nOpen = 0; nOpen < 2; ++nOpen) {
        CSerialEnd terminal(pPty->TerminalPath(), B57600);
        ASSERT_TRUE(terminal.Valid());
        std::vector<std::uint8_t> vData;
        EXPECT_EQ(NextNews(*pPty, vData), CSerialPty::ReadResult::SettingsChanged);
        EXPECT_EQ(pPty->LineSettings(), (PtyLineSettings{57600, false}));

        terminal.Write({1, 2, 3});
        EXPECT_EQ(NextNews(*pPty, vData), CSerialPty::ReadResult::Data);
        EXPECT_EQ(vData, (std::vector<std::uint8_t>{1, 2, 3}));

        // A program that clears every local flag, external processing with them.
        termios attributes{};
        ASSERT_EQ(::tcgetattr(terminal.Fd(), &attributes), 0);
        attributes.c_lflag = 0;
        ::cfsetospeed(&attributes, B2400);
        ASSERT_EQ(::tcsetattr(terminal.Fd(), TCSANOW, &attributes), 0);
        EXPECT_EQ(NextNews(*pPty, vData), CSerialPty::ReadResult::SettingsChanged);
        EXPECT_EQ(pPty->LineSettings(), (PtyLineSettings{2400, false}));
        terminal.SetLine(B4800, true);
        EXPECT_EQ(NextNews(*pPty, vData), CSerialPty::ReadResult::SettingsChanged);
        EXPECT_EQ(pPty->LineSettings(), (PtyLineSettings{4800, true}));
    }
}

// Any rate the kernel can hold, also one without a name, reads back as set.
TEST(SerialPtyTest, RatesWithoutANameAreKept) {
    std::string strError;
    const std::unique_ptr<CSerialPty> pPty = CSerialPty::Open({9600, false}, strError);
    ASSERT_TRUE(pPty) << strError;
    CSerialEnd terminal(pPty->TerminalPath(), B9600);
    for (const std::uint32_t nBaud : {250000U, 12345U, 3000000U, 115200U}) {
        ASSERT_TRUE(SetUpPtyLine(terminal.Fd(), {nBaud, false}));
        EXPECT_EQ(pPty->LineSettings(), (PtyLineSettings{nBaud, false}));
    }
}

} // namespace
