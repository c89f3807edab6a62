#include "app/TavrinDlg.h"

#include "platform/Messages.h"
#include "platform/Timer.h"

namespace {
// While reports keep coming, the dialog takes them from the queue this often instead of
// being told of each batch: one wake-up of the UI thread and one repaint a take. Longer
// than the list's own repaint interval, so that each take repaints at once rather than
// waking the UI thread a second time; with the reader's pause of 30 ms, a byte reaches the
// screen within about 80 ms.
constexpr UINT_PTR kRxDrainTimer = 1;
constexpr UINT kRxDrainMs = 50;
} // namespace

void CTavrinDlg::StartReader() {
    // The reader's news reaches the dialog as posted messages; a message that arrives
    // after the dialog has gone is dropped.
    const unsigned nConnection = m_connection.Number();
    m_reader.Start(m_connection.RxHandle(),
                   {[this] { PostMessageW(this, WM_RXQUEUED, 0, 0); },
                    [this, nConnection] { PostMessageW(this, WM_BRIDGEGONE, nConnection, 0); }});
}

bool CTavrinDlg::DrainRxQueue() {
    m_reader.TakeAll(m_vRxTaken);
    for (const DataReport& report : m_vRxTaken) {
        SendMessage(WM_RXDATA, reinterpret_cast<WPARAM>(report.data()), 0);
    }
    return !m_vRxTaken.empty();
}

// The reader found the dialog waiting to be told: the reports go into the list now, and
// the dialog looks again on its timer until it finds the queue empty.
LRESULT CTavrinDlg::OnRxQueued(WPARAM, LPARAM) {
    DrainRxQueue();
    SetTimer(this, kRxDrainTimer, kRxDrainMs);
    return 0;
}

void CTavrinDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kRxDrainTimer) {
        return;
    }
    if (!DrainRxQueue() && m_reader.RequestNotice()) {
        KillTimer(this, kRxDrainTimer);
    }
}

void CTavrinDlg::StopReader() {
    if (!m_reader.IsRunning()) {
        return;
    }
    m_reader.Stop();
    // What the reader read before it left still goes into the list, in order.
    DrainRxQueue();
    KillTimer(this, kRxDrainTimer);
}
