#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualBridges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// bridge-tty between virtual bridges with pseudo-terminal UARTs, whose far ends are links
// in a folder of the test's own, and a terminal program's end at bridge-tty's link.
class CBridgeTtyTest : public testing::Test {
protected:
    // Attaches one more bridge; returns the path of its UART's far end.
    std::string AttachBridge(std::vector<std::string> extra = {});
    // Starts bridge-tty (or the copy at strProgram) with --link TtyLink() and these
    // arguments, its standard error in its output's lines; waits for its ready line.
    CChildProcess& StartTty(std::vector<std::string> args = {},
                            const std::string& strProgram = BinDir() + "/bridge-tty");

    const std::string& TtyLink() const { return m_ttyLink; }
    CChildProcess& Tty() { return *m_pTty; }
    CChildProcess& Bridge(std::size_t nIndex) { return m_bridges.Bridge(nIndex); }

    CVirtualBridges m_bridges;
    CTempDir m_dir;

private:
    std::string m_ttyLink = m_dir.Path() + "/ttyB";
    std::vector<std::string> m_farEnds;
    std::unique_ptr<CChildProcess> m_pTty;
};

// bridge-tty beside a library with only the six entry points of the maker's: no serial
// numbers, bridges by position only.
std::string SixExportsTty();

// Where two byte strings first differ, or -1 when they are equal, for a short failure message.
long FirstDifference(const std::vector<std::uint8_t>& expected,
                     const std::vector<std::uint8_t>& actual);

// Runs bridge-tty (or the copy at strProgram) with these arguments to its end, without
// pszUnset in its environment when that is given; its exit status and what it wrote.
struct ToolRun {
    int nExitStatus = -1;
    std::string strOut;
    std::string strErr;
};
ToolRun RunBridgeTty(const std::vector<std::string>& args, const char* pszUnset = nullptr,
                     const std::string& strProgram = BinDir() + "/bridge-tty");
