// bench_latency: the time from a byte's arrival at a virtual bridge's UART to the paint of
// the RX list's row that shows it, at 115200 baud, under Wine: the real main dialog in this
// process, as the Linux bench runs it, connected to a paced virtual-bridge.exe whose UART's
// far end, a TCP client of this process, is written a little below the wire's rate.
//
//   bench_latency SECONDS
//
// Prints one line, "latency WRITES MEDIAN-MS P99-MS WORST-MS SCROLLED-PAST PAINTS-PER-S
// DIALOG-MEDIAN-MS DIALOG-P99-MS": the RX list's paints a second while it was watched, and
// the part of the latency until the write's last byte had reached the dialog; exits 0;
// exits 1 with the reason on stderr when the connection did not start.
#include "app/TavrinDlg.h"
#include "platform/ListBox.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "res/Resource.h"
#include "tests/support/UartEnd.h"
#include "transfer/RxFormat.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kBaud115200 = 4; // its place in the dialog's list
// At 115200 baud a byte takes ten bits: a start bit, eight data bits and a stop bit.
constexpr std::chrono::nanoseconds kByteTime{10 * 1'000'000'000LL / 115200};
constexpr std::chrono::milliseconds kPeriod{10};
constexpr std::uint64_t kBytesPerLine = 32;
constexpr std::size_t kCharsPerByte = 3; // "XX "
constexpr UINT_PTR kCatcherId = 0x4C50;  // "LP"

// The far end, written every 10 ms at 99 % of the wire's rate; each write is stamped with
// the time its last byte is through the UART and the stream position after it.
class CStampedWriter {
public:
    struct Stamp {
        std::uint64_t nEnd;
        Clock::time_point arrival;
    };
    explicit CStampedWriter(const std::string& port) : m_end(port) {
        if (m_end.Valid()) {
            m_thread = std::thread([this] { Run(); });
        }
    }
    ~CStampedWriter() {
        m_bStop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    CStampedWriter(const CStampedWriter&) = delete;
    CStampedWriter& operator=(const CStampedWriter&) = delete;

    bool Valid() const { return m_end.Valid(); }
    std::deque<Stamp> TakeStamps() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_stamps, {});
    }

private:
    void Run() {
        const auto nChunk =
            static_cast<std::size_t>(0.99 * static_cast<double>(kPeriod / kByteTime));
        std::vector<std::uint8_t> chunk(nChunk);
        std::uint64_t nWritten = 0;
        Clock::time_point due = Clock::now();
        while (!m_bStop) {
            for (std::size_t i = 0; i < nChunk; ++i) {
                chunk[i] = static_cast<std::uint8_t>(nWritten + i);
            }
            m_end.Write(chunk);
            const Clock::time_point now = Clock::now();
            nWritten += nChunk;
            {
                const std::lock_guard lock(m_mutex);
                m_stamps.push_back({nWritten, now + static_cast<std::int64_t>(nChunk) * kByteTime});
            }
            due += kPeriod;
            std::this_thread::sleep_until(due);
        }
    }

    CUartSilentEnd m_end;
    std::atomic<bool> m_bStop{false};
    std::mutex m_mutex;
    std::deque<Stamp> m_stamps;
    std::thread m_thread;
};

// Watches the RX list's paints: a stamped byte is shown by the first paint after it reached
// the list that covers its row, or that shows rows after it, for a row may scroll past
// between two paints.
class CPaintCatcher {
public:
    CPaintCatcher(HWND hList, CStampedWriter& writer) : m_hList(hList), m_writer(writer) {
        m_writer.TakeStamps(); // writes from before the watch may have been painted already
        ::SetWindowSubclass(hList, &CPaintCatcher::Proc, kCatcherId,
                            reinterpret_cast<DWORD_PTR>(this));
    }
    ~CPaintCatcher() { ::RemoveWindowSubclass(m_hList, &CPaintCatcher::Proc, kCatcherId); }
    CPaintCatcher(const CPaintCatcher&) = delete;
    CPaintCatcher& operator=(const CPaintCatcher&) = delete;

    const std::vector<double>& Milliseconds() const { return m_ms; }
    std::uint64_t ScrolledPast() const { return m_nScrolledPast; }
    std::uint64_t Paints() const { return m_nPaints; }
    // The writes whose latency was taken, in order.
    const std::vector<CStampedWriter::Stamp>& Shown() const { return m_shown; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR dwRefData) {
        if (message != WM_PAINT) {
            return ::DefSubclassProc(hWnd, message, wParam, lParam);
        }
        // As the Linux bench takes a paint event: when the paint begins, with the region
        // it paints. The list has had the changes of the last take by then: they are
        // posted to it before the paint is due.
        const Clock::time_point now = Clock::now();
        RECT update{};
        ::GetUpdateRect(hWnd, &update, FALSE);
        const LRESULT result = ::DefSubclassProc(hWnd, message, wParam, lParam);
        reinterpret_cast<CPaintCatcher*>(dwRefData)->Caught(now, update);
        return result;
    }

    // The bytes the list holds: full lines of 32, and the tokens of the last.
    std::uint64_t BytesShown() {
        CListBox list;
        list.Attach(m_hList);
        const int nLines = list.GetCount();
        std::u16string last;
        list.GetText(nLines - 1, last);
        list.Detach();
        return nLines <= 0 ? 0
                           : static_cast<std::uint64_t>(nLines - 1) * kBytesPerLine +
                                 last.size() / kCharsPerByte;
    }

    void Caught(Clock::time_point now, const RECT& update) {
        ++m_nPaints;
        for (const CStampedWriter::Stamp& stamp : m_writer.TakeStamps()) {
            m_pending.push_back(stamp);
        }
        const std::uint64_t nShown = BytesShown();
        const auto nTop = static_cast<std::uint64_t>(::SendMessageW(m_hList, LB_GETTOPINDEX, 0, 0));
        const auto nHeight = static_cast<long>(::SendMessageW(m_hList, LB_GETITEMHEIGHT, 0, 0));
        while (!m_pending.empty() && m_pending.front().nEnd <= nShown) {
            const std::uint64_t nRow = (m_pending.front().nEnd - 1) / kBytesPerLine;
            const bool bPast = nRow < nTop;
            if (!bPast) {
                const long y = static_cast<long>(nRow - nTop) * nHeight;
                if (y < update.top || y >= update.bottom) {
                    return;
                }
            }
            m_nScrolledPast += bPast ? 1 : 0;
            m_ms.push_back(
                std::chrono::duration<double, std::milli>(now - m_pending.front().arrival).count());
            m_shown.push_back(m_pending.front());
            m_pending.pop_front();
        }
    }

    HWND m_hList;
    CStampedWriter& m_writer;
    std::deque<CStampedWriter::Stamp> m_pending;
    std::vector<CStampedWriter::Stamp> m_shown;
    std::vector<double> m_ms;
    std::uint64_t m_nScrolledPast = 0;
    std::uint64_t m_nPaints = 0;
};

// The main dialog, noting when each stream position reached it (WM_RXDATA), so that a
// paint's latency can be split into the way to the dialog and the way to the paint.
class CLatencyDlg : public CTavrinDlg {
public:
    // When the stream's bytes up to nEnd had all reached the dialog; none if they had not.
    std::optional<Clock::time_point> ReachedAt(std::uint64_t nEnd) const {
        const auto reached = std::ranges::lower_bound(m_reached, nEnd, {}, &Reached::nEnd);
        return reached != m_reached.end() ? std::optional(reached->at) : std::nullopt;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_RXDATA) {
            m_nBytes += RxPayloadOf(*reinterpret_cast<const DataReport*>(wParam)).size();
            m_reached.push_back({m_nBytes, Clock::now()});
        }
        return CTavrinDlg::WindowProc(message, wParam, lParam);
    }

private:
    struct Reached {
        std::uint64_t nEnd;
        Clock::time_point at;
    };
    std::uint64_t m_nBytes = 0;
    std::vector<Reached> m_reached;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void PumpFor(std::chrono::milliseconds time) {
    const Clock::time_point end = Clock::now() + time;
    while (Clock::now() < end) {
        PumpMessagesWaiting(5);
    }
}

struct Run {
    CLatencyDlg dlg;
    CVirtualBridges bridges;
    std::string port;
    std::chrono::seconds window{10};
    bool bStarted = false;
    std::vector<double> ms;
    // The part of each latency until the write's last byte reached the dialog.
    std::vector<double> toDialogMs;
    std::uint64_t nScrolledPast = 0;
    std::uint64_t nPaints = 0;
};
Run* g_pRun = nullptr;

// Runs inside the dialog's modal loop, once the dialog is shown.
void Steps(Run& run) {
    HWND hDlg = run.dlg.GetSafeHwnd();
    HWND hBaud = ::GetDlgItem(hDlg, IDC_COMBO_BAUD);
    ::SendMessageW(hBaud, CB_SETCURSEL, kBaud115200, 0);
    for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK}) {
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDC_COMBO_BAUD, code),
                       reinterpret_cast<LPARAM>(hBaud));
    }
    ::SendMessageW(::GetDlgItem(hDlg, IDC_BTN_START), BM_CLICK, 0, 0);
    if (run.bridges.Bridge(0).WaitForLine("config 115200").empty()) {
        std::fprintf(stderr, "bench_latency: the connection to the bridge did not start\n");
        return;
    }
    CStampedWriter writer(run.port);
    if (!writer.Valid()) {
        std::fprintf(stderr, "bench_latency: no far end to write\n");
        return;
    }
    run.bStarted = true;
    PumpFor(500ms);
    {
        CPaintCatcher catcher(::GetDlgItem(hDlg, IDC_LIST_RX), writer);
        PumpFor(run.window);
        run.ms = catcher.Milliseconds();
        for (const CStampedWriter::Stamp& stamp : catcher.Shown()) {
            if (const std::optional<Clock::time_point> at = run.dlg.ReachedAt(stamp.nEnd)) {
                run.toDialogMs.push_back(
                    std::chrono::duration<double, std::milli>(*at - stamp.arrival).count());
            }
        }
        run.nScrolledPast = catcher.ScrolledPast();
        run.nPaints = catcher.Paints();
    }
}

void CALLBACK OnStartTimer(HWND, UINT, UINT_PTR nId, DWORD) {
    HWND hDlg = g_pRun->dlg.GetSafeHwnd();
    if (hDlg == nullptr || ::IsWindowVisible(hDlg) == FALSE || ::GetActiveWindow() != hDlg) {
        return;
    }
    ::KillTimer(nullptr, nId);
    Steps(*g_pRun);
    g_pRun->dlg.EndDialog(IDCANCEL);
}

} // namespace

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp app; // the dialogs load their icon through the application object
    Run run;
    run.window = std::chrono::seconds(argc > 1 ? std::max(1, std::atoi(argv[1])) : 10);
    run.port = AttachWithUartEnd(run.bridges, {"--pace"}, {});
    g_pRun = &run;
    ::SetTimer(nullptr, 0, 10, &OnStartTimer);
    run.dlg.DoModal();
    g_pRun = nullptr;
    if (!run.bStarted) {
        return 1;
    }
    std::printf("latency %zu %.3f %.3f %.3f %llu %.1f %.3f %.3f\n", run.ms.size(),
                Percentile(run.ms, 0.5), Percentile(run.ms, 0.99), Percentile(run.ms, 1.0),
                static_cast<unsigned long long>(run.nScrolledPast),
                static_cast<double>(run.nPaints) / static_cast<double>(run.window.count()),
                Percentile(run.toDialogMs, 0.5), Percentile(run.toDialogMs, 0.99));
    return 0;
}
