#include "app/TavrinDlg.h"
#include "transfer/HexText.h"
#include "transfer/OutputReports.h"

#include "platform/DebugTrace.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"

#include <new>
#include <optional>
#include <string>

namespace {

std::u16string ToU16(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

void CTavrinDlg::OnBnClickedWriteTx() {
    // One text at a time, so two texts never interleave on the wire; none while the bridge
    // is away.
    if (m_sender.IsBusy() || m_bWaitingForBridge) {
        return;
    }
    // 1. and 2. The text as the TX box holds it; neither the box nor m_strTx changes. A
    // text of megabytes is read a piece at a time, the window answering between pieces;
    // the exchange then finds the box as it was read. While an Open File loads, m_strTx
    // stands for the box (DoDataExchange).
    try {
        if (!m_bLoadingTx && !TakeEditTextInPieces(*this, IDC_EDIT_TX, m_strTx, [this] {
                PumpWaitingMessages(false);
                return !IsEnding();
            })) {
            return;
        }
        UpdateData(TRUE);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(LoadString(IDS_NO_MEMORY_FOR_TX), MB_OK, 0);
        return;
    }
    m_btnWriteTx.EnableWindow(FALSE);
    const unsigned nConnection = m_connection.Number();
    // 3. The whole text is converted first: a token that is not hexadecimal refuses it
    // before anything reaches the bridge. The conversion borrows the text instead of
    // copying megabytes of it: a handler run meanwhile takes the TX box into m_strTx
    // afresh, and the text goes back only if none did.
    std::u16string strText = std::move(m_strTx);
    m_strTx.clear();
    const unsigned nExchanges = m_nExchanges;
    const std::optional<OutputReports> converted = m_sender.Convert(strText);
    if (m_nExchanges == nExchanges) {
        m_strTx = std::move(strText);
    }
    if (!converted || converted->error || converted->reports.empty()) {
        m_btnWriteTx.EnableWindow(m_bRunning && !m_bWaitingForBridge);
        if (!converted) {
            AfxMessageBox(LoadString(IDS_NO_MEMORY_FOR_TX), MB_OK, 0);
        } else if (converted->error) {
            AfxMessageBox(FormatString(IDS_INVALID_TOKEN,
                                       {converted->error->token,
                                        ToU16(std::to_string(converted->error->position))}),
                          MB_OK, 0);
        }
        return;
    }

    // 4. to 6. Each report is written and waited for before the next, in token order, by
    // the sender's writer thread: a box or a menu opened meanwhile runs a loop of its own
    // over this wait, and the text must go on at the wire's pace all the same. A Stop, a
    // restart or the dialog's end during the wait ends the text there. Each full report's
    // trace line is passed on, from the writer thread, as its write starts.
    const auto bSameConnection = [&] { return m_bRunning && m_connection.Number() == nConnection; };
    const CTxSender::Result result =
        m_sender.Send(m_connection.TxHandle(), converted->reports,
                      {[&] { return bSameConnection() && !IsEnding(); },
                       [](const DataReport& report) {
                           if (report[1] == kMaxPayload) {
                               OutputDebugStringW(FormatTraceLine(report));
                           }
                       },
                       [this](std::size_t nPercent) {
                           m_btnWriteTx.SetWindowText(FormatString(
                               IDS_WRITE_TX_PROGRESS, {ToU16(std::to_string(nPercent))}));
                       }});
    m_btnWriteTx.SetWindowText(LoadString(IDS_WRITE_TX));
    m_btnWriteTx.EnableWindow(m_bRunning && !m_bWaitingForBridge);

    // 7. What stopped the text early, when it was not the user.
    if (result == CTxSender::Result::Gone && bSameConnection()) {
        OnBridgeGone(nConnection, 0);
    } else if (result == CTxSender::Result::Failed && bSameConnection()) {
        AfxMessageBox(LoadString(IDS_WRITE_FAILED), MB_OK, 0);
    }
}

void CTavrinDlg::WaitForTx() {
    PumpMessagesRound();
    // The window is closing: its modal loop ends only once Write TX returns, so a write
    // waiting on a far end that stopped reading would keep the program alive.
    if (IsEnding()) {
        m_sender.Cancel();
    }
}
