#include "bench/BenchDlg.h"
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/Percentile.h"
#include "bench/Scenarios.h"
#include "bench/StampedFeeder.h"

#include "platform/qt/ListBoxWidget.h"
#include "res/Resource.h"

#include <QEvent>
#include <QPaintEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <limits>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto kSettle = 500ms;
constexpr auto kWindow = 10s;
// At 115200 baud a byte takes ten bits: a start bit, eight data bits and a stop bit.
constexpr std::chrono::nanoseconds kByteTime{10 * 1'000'000'000LL / 115200};
constexpr std::uint64_t kBytesPerLine = 32;

// Watches the RX list's paints: a stamped byte is shown by the first paint after it
// reached the list that covers its row, or that shows rows after it: at 360 lines a second
// a row can scroll past between two frames. Its latency runs from its arrival at the
// bridge's UART.
class CPaintCatcher : public QObject {
public:
    CPaintCatcher(CListBoxWidget& list, CBenchDlg& dlg, CStampedFeeder& feeder)
        : m_list(list), m_dlg(dlg), m_feeder(feeder) {
        // Writes from before the watch began may have been painted already.
        m_feeder.TakeStamps();
        m_list.viewport()->installEventFilter(this);
    }
    ~CPaintCatcher() override { m_list.viewport()->removeEventFilter(this); }
    CPaintCatcher(const CPaintCatcher&) = delete;
    CPaintCatcher& operator=(const CPaintCatcher&) = delete;

    std::vector<double>& Milliseconds() { return m_ms; }
    // Stamped bytes whose row had scrolled out of view at the paint that showed rows after it.
    std::uint64_t ScrolledPast() const { return m_nScrolledPast; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Caught(static_cast<QPaintEvent*>(event)->region());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Caught(const QRegion& region) {
        const auto now = CStampedFeeder::Clock::now();
        for (const CStampedFeeder::Stamp& stamp : m_feeder.TakeStamps()) {
            m_pending.push_back(stamp);
        }
        const int nRowHeight = m_list.RowHeight();
        const int nTop = m_list.TopIndex();
        while (!m_pending.empty() && m_pending.front().nEnd <= m_dlg.RxBytes()) {
            const auto nRow = static_cast<int>((m_pending.front().nEnd - 1) / kBytesPerLine);
            const bool bPast = nRow < nTop;
            if (!bPast && !region.intersects(QRect(0, (nRow - nTop) * nRowHeight,
                                                   m_list.viewport()->width(), 1))) {
                return;
            }
            m_nScrolledPast += bPast ? 1 : 0;
            m_ms.push_back(
                std::chrono::duration<double, std::milli>(now - m_pending.front().arrival).count());
            m_pending.pop_front();
        }
    }

    CListBoxWidget& m_list;
    CBenchDlg& m_dlg;
    CStampedFeeder& m_feeder;
    std::deque<CStampedFeeder::Stamp> m_pending;
    std::vector<double> m_ms;
    std::uint64_t m_nScrolledPast = 0;
};

} // namespace

void MeasureLatency(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "Latency from the bridge's UART to the RX list's paint for 10 s...\n");
    const std::string far = rig.AttachPty(true);
    std::vector<double> ms;
    std::uint64_t nScrolledPast = 0;
    std::uint64_t nRefused = 0;
    rig.RunConnected(kBaud115200, [&](CBenchDlg& dlg) {
        auto* list = qobject_cast<CListBoxWidget*>(dlg.GetDlgItemWidget(IDC_LIST_RX));
        CStampedFeeder feeder(far, kByteTime);
        if (list == nullptr || !feeder.Valid()) {
            std::fprintf(stderr, "tavrin_bench: no RX list, or no far end to write\n");
            return;
        }
        RunEventsFor(kSettle);
        CPaintCatcher catcher(*list, dlg, feeder);
        RunEventsFor(kWindow);
        ms = std::move(catcher.Milliseconds());
        nScrolledPast = catcher.ScrolledPast();
        nRefused = feeder.Refused();
    });
    char note[200];
    std::snprintf(note, sizeof note,
                  "Latency at 115200 baud, %zu writes of the far end: median %.1f ms, "
                  "worst %.1f ms; %llu of them scrolled past between two frames; %llu bytes "
                  "the UART refused",
                  ms.size(), Percentile(ms, 0.5), Percentile(ms, 1.0),
                  static_cast<unsigned long long>(nScrolledPast),
                  static_cast<unsigned long long>(nRefused));
    table.AddNote(note);
    table.Add("Latency, UART to the RX list's paint, 99th percentile", Percentile(ms, 0.99), "ms",
              CBenchTable::Goal::AtMost, 100);
}
