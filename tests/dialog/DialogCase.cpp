/*
 * Drives the dialog through its controls while virtual bridges and their UART far ends stand in
 * for hardware. Attaching comes first, since its index later selects both the far end and the
 * bridge to detach.
 */
#include "tests/dialog/DialogCase.h"

#include "tests/support/ExpectedRx.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TypedTxText.h"

#include <algorithm>

CChildProcess& CDialogCase::AttachBridge(std::vector<std::string> extra) {
    // Taken before the push, so the first bridge gets 0 and the link "uart0"; this matches
    // m_bridges only while every bridge is attached here.
    const std::size_t index = m_farEnds.size();
    m_farEnds.push_back(AttachWithUartEnd(m_bridges, std::move(extra),
                                          m_dir.Path() + "/uart" + std::to_string(index)));
    return m_bridges.Bridge(index);
}

void CDialogCase::Start(CChildProcess& bridge) {
    // Counted before the click, so a config line from an earlier Start does not end the wait.
    const std::size_t nLinesBefore = bridge.Lines().size();
    m_driver.Click(IDC_BTN_START);
    ASSERT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
    ASSERT_FALSE(bridge.WaitForLine("config", nLinesBefore).empty()) << bridge.Summary();
}

void CDialogCase::Receive(CUartEnd& farEnd, const std::vector<std::uint8_t>& bytes,
                          std::size_t nPiece) {
    std::vector<std::uint8_t> sent;
    // 1000 bytes in pieces of 400 go as 400, 400 and 200; nPiece must be above 0 or the loop never
    // advances.
    for (std::size_t at = 0; at < bytes.size(); at += nPiece) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        const auto last =
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + nPiece, bytes.size()));
        farEnd.Write(std::vector<std::uint8_t>(first, last));
        sent.insert(sent.end(), first, last);
        // Rows are compared whole against this call's bytes alone, so the list must start empty.
        const std::vector<std::u16string> shown = ExpectedRxLines(sent);
        ASSERT_TRUE(m_driver.PumpUntil([&] { return m_driver.RxRows() == shown; }))
            << sent.size() << " bytes sent";
    }
}

void CDialogCase::UnplugDuringAWrite(std::size_t index) {
    // 3000 bytes at 9600 baud take about three seconds on the wire.
    m_driver.SetText(IDC_EDIT_TX, TypedTxText(RandomBytes(3000, 13)));
    bool bWritingAtUnplug = false;
    // Scheduled before the click, which blocks until the write ends.
    m_driver.After(std::chrono::milliseconds(300), [&, index] {
        bWritingAtUnplug = !m_driver.IsEnabled(IDC_BTN_WRITETX);
        m_bridges.Detach(index);
    });
    m_driver.Click(IDC_BTN_WRITETX); // returns once the write has ended
    EXPECT_TRUE(bWritingAtUnplug);
}
