#include "app/TavrinDlg.h"
#include "bridge/Connection.h"
#include "transfer/HexText.h"
#include "transfer/OutputReports.h"

#include "platform/DebugTrace.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

#include <atomic>
#include <chrono>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace {

constexpr char16_t kNoMemoryText[] = u"Not enough memory to convert the TX text: nothing was sent.";

// A long Write TX shows how far it has got on its button, once it has taken this long.
constexpr std::chrono::milliseconds kProgressAfter{500};
// How long one wait for the writer may sleep before it looks again.
constexpr int kWaitSliceMs = 50;

std::u16string ToU16(const std::string& text) {
    return {text.begin(), text.end()};
}

std::u16string RefusalText(const InvalidToken& invalid) {
    return u"Invalid hex token \"" + invalid.token + u"\" (token " +
           ToU16(std::to_string(invalid.position)) + u"): nothing was sent.";
}

// Converts the text on a thread of its own while this one goes on dispatching messages:
// a text of megabytes takes tens of milliseconds to convert. Empty when the conversion
// cannot get its memory, or a thread to run on.
std::optional<OutputReports> ConvertWhileDispatching(const std::u16string& text) {
    std::optional<OutputReports> converted;
    std::atomic<bool> bDone{false};
    try {
        const std::jthread converter([&] {
            // Out of memory, converted stays empty.
            try {
                converted = BuildOutputReports(text);
            } catch (const std::bad_alloc&) {
            } catch (const std::length_error&) {
            }
            bDone.store(true, std::memory_order_release);
            WakeUiThread();
        });
        // At least one round, however quick the conversion: the converter's wake-up is
        // then waiting, so the round does not sleep.
        do {
            PumpMessagesWaiting(kWaitSliceMs);
        } while (!bDone.load(std::memory_order_acquire));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    return converted;
}

} // namespace

void CTavrinDlg::OnBnClickedWriteTx() {
    // One text at a time, so two texts never interleave on the wire.
    if (m_pTxWriter != nullptr) {
        return;
    }
    // 1. and 2. The text as the TX box holds it; neither the box nor m_strTx changes.
    try {
        UpdateData(TRUE);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kNoMemoryText, MB_OK, 0);
        return;
    }
    CReportWriter writer;
    m_pTxWriter = &writer;
    m_btnWriteTx.EnableWindow(FALSE);
    const unsigned nConnection = m_nConnection;
    // 3. The whole text is converted first: a token that is not hexadecimal refuses it
    // before anything reaches the bridge. The conversion borrows the text instead of
    // copying megabytes of it: a handler run meanwhile takes the TX box into m_strTx
    // afresh, and the text goes back only if none did.
    std::u16string strText = std::move(m_strTx);
    m_strTx.clear();
    const unsigned nExchanges = m_nExchanges;
    const std::optional<OutputReports> converted = ConvertWhileDispatching(strText);
    if (m_nExchanges == nExchanges) {
        m_strTx = std::move(strText);
    }
    if (!converted || converted->error || converted->reports.empty()) {
        m_pTxWriter = nullptr;
        m_btnWriteTx.EnableWindow(m_bRunning ? TRUE : FALSE);
        if (!converted) {
            AfxMessageBox(kNoMemoryText, MB_OK, 0);
        } else if (converted->error) {
            AfxMessageBox(RefusalText(*converted->error), MB_OK, 0);
        }
        return;
    }

    // 4. to 6. Each report is written and waited for before the next, in token order.
    const auto started = std::chrono::steady_clock::now();
    std::size_t nShownPercent = 0;
    CReportWriter::Status status = CReportWriter::Status::Done;
    for (std::size_t i = 0; i < converted->reports.size(); ++i) {
        // A Stop, a restart or the dialog's end during a wait ends the text here.
        if (!m_bRunning || m_nConnection != nConnection || IsEnding()) {
            break;
        }
        const DataReport& report = converted->reports[i];
        writer.Start(g_hTxDevice, report);
        if (report[1] == kMaxPayload) {
            OutputDebugStringW(FormatTraceLine(report));
        }
        status = WaitForTxWrite(writer);
        if (status != CReportWriter::Status::Done) {
            break;
        }
        const std::size_t nPercent = (i + 1) * 100 / converted->reports.size();
        if (nPercent != nShownPercent &&
            std::chrono::steady_clock::now() - started > kProgressAfter) {
            nShownPercent = nPercent;
            m_btnWriteTx.SetWindowText(ToU16(std::to_string(nPercent) + "%"));
        }
    }
    m_pTxWriter = nullptr;
    m_btnWriteTx.SetWindowText(u"Write TX");
    m_btnWriteTx.EnableWindow(m_bRunning ? TRUE : FALSE);

    // 7. What stopped the text early, when it was not the user.
    const bool bSameConnection = m_bRunning && m_nConnection == nConnection;
    if (status == CReportWriter::Status::Gone && bSameConnection) {
        StopConnection();
        AfxMessageBox(u"The Marovia HID_USB Bridge was disconnected", MB_OK, 0);
    } else if (status == CReportWriter::Status::Failed && bSameConnection) {
        AfxMessageBox(
            u"Failed to write to Marovia HID_USB Bridge: the rest of the text was not sent.", MB_OK,
            0);
    }
}

// Waits for the write last started, dispatching the UI thread's messages meanwhile, so
// received data, Stop and the other buttons keep working. The writer wakes the wait when
// it finishes, so nothing spins.
CReportWriter::Status CTavrinDlg::WaitForTxWrite(CReportWriter& writer) {
    for (;;) {
        // The window is closing: its modal loop ends only once this handler returns, so a
        // write waiting on a far end that stopped reading would keep the program alive.
        if (IsEnding()) {
            writer.Cancel();
        }
        DWORD nCount = 0;
        const CReportWriter::Status status = writer.Poll(nCount);
        if (status != CReportWriter::Status::InProgress) {
            return status;
        }
        PumpMessagesWaiting(kWaitSliceMs);
    }
}
