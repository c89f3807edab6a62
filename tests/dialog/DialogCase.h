#pragma once

#include "tests/dialog/DialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/UartEnd.h"
#include "tests/support/VirtualBridges.h"

#include "res/Resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A case of the main dialog on the front end of the build: virtual bridges of the test's
// own (none until it attaches one), whose UARTs have far ends that a test holds as a
// terminal program would; and the dialog with its driver, which answers every message box.
class CDialogCase : public testing::Test {
protected:
    // Attaches a bridge with the extra arguments ("--pace", "--flood") whose UART has a far
    // end; the far end's address is then FarEnd(index).
    CChildProcess& AttachBridge(std::vector<std::string> extra = {});
    const std::string& FarEnd(std::size_t index) const { return m_farEnds.at(index); }

    // Clicks Start and waits until the bridge has taken its settings.
    void Start(CChildProcess& bridge);
    // The far end sends the bytes a piece at a time, each shown in the RX list before the
    // next is sent: the bridge, like a real one, drops what a reader leaves unread too long.
    void Receive(CUartEnd& farEnd, const std::vector<std::uint8_t>& bytes,
                 std::size_t nPiece = 400);
    // Unplugs the bridge while Write TX sends a text that takes about three seconds on the
    // wire of a paced bridge; returns once the write has ended.
    void UnplugDuringAWrite(std::size_t index);

    CVirtualBridges m_bridges;
    CTempDir m_dir; // the far ends' links, and files of the test's
    CDialogDriver m_driver;

private:
    std::vector<std::string> m_farEnds;
};
