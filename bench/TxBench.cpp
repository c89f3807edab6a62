#include "bench/BenchDlg.h"
#include "bench/BenchInputs.h"
#include "bench/BenchRig.h"
#include "bench/BenchTable.h"
#include "bench/EventWait.h"
#include "bench/RxFeed.h"
#include "bench/Scenarios.h"
#include "bench/Stopwatch.h"
#include "bench/UiGapProbe.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/support/PtyEnd.h"

#include "app/TavrinDlg.h"
#include "platform/DataReport.h"
#include "tests/gui/RxListText.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kTxBytes = 1 << 20;
// About 8.5 s at a real bridge's rate of a report a millisecond.
constexpr std::size_t kEchoBytes = 256 << 10;
constexpr std::size_t kFileBytes = 10 << 20;
constexpr std::size_t kLineBytes = 32;

// The bytes as a user's TX text: "%02X" tokens, sixteen to a line.
QString TxText(const std::vector<std::uint8_t>& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() * 3 + bytes.size() / 8));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += QString::asprintf("%02X ", bytes[i]);
        if (i % 16 == 15) {
            text += QLatin1String("\r\n");
        }
    }
    return text;
}

// The RX list's line for bytes [from, from + 32).
std::u16string RxLine(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string line;
    for (std::size_t i = from; i < from + kLineBytes; ++i) {
        line += {kHex[bytes[i] >> 4], kHex[bytes[i] & 0xF], u' '};
    }
    return line;
}

// The number of the first RX line that is not what the bytes make, or lines when all are.
std::size_t FirstWrongLine(CTavrinDlg& dlg, const std::vector<std::uint8_t>& bytes) {
    const std::size_t lines = bytes.size() / kLineBytes;
    std::u16string text;
    for (std::size_t i = 0; i < lines; ++i) {
        RxList(dlg).GetText(static_cast<int>(i), text);
        if (text != RxLine(bytes, i * kLineBytes)) {
            return i;
        }
    }
    return lines;
}

// The share of bytes, in percent, that match before the first that does not.
double PercentInOrder(const std::vector<std::uint8_t>& sent,
                      const std::vector<std::uint8_t>& arrived) {
    const auto [wrong, unused] =
        std::mismatch(sent.begin(), sent.end(), arrived.begin(), arrived.end());
    return static_cast<double>(wrong - sent.begin()) * 100 / static_cast<double>(sent.size());
}

// The input reports the bridge dropped for a full handle: the sum of its "dropped N" lines
// after line from, once two handles have closed after it, since a handle's last drops are
// told as it closes.
std::uint64_t BridgeDrops(CChildProcess& bridge, std::size_t from) {
    const auto tail = [&] {
        std::vector<std::string> lines = bridge.Lines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from));
        return lines;
    };
    RunEventsUntil([&] { return std::ranges::count(tail(), std::string("close")) >= 2; }, 5s);
    std::uint64_t drops = 0;
    for (const std::string& line : tail()) {
        if (line.starts_with("dropped ")) {
            drops += std::stoull(line.substr(8));
        }
    }
    return drops;
}

// Clicks Write TX with text in the TX box; seconds until the click returned and the UI
// timer's longest gap meanwhile.
std::pair<double, double> TimeWriteTx(CTavrinDlg& dlg, const QString& text) {
    qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))->setPlainText(text);
    RunEventsFor(200ms);
    CUiGapProbe probe;
    probe.Start();
    const CStopwatch watch;
    Button(dlg, IDC_BTN_WRITETX)->click();
    const double seconds = watch.Seconds();
    probe.Stop();
    return {seconds, probe.LongestGapMs()};
}

} // namespace

void MeasureTx(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "Write TX of 1 MB to a loopback bridge...\n");
    const std::vector<std::uint8_t> bytes = MakeRxBytes(kTxBytes);
    const QString text = TxText(bytes);
    const std::size_t reports = (bytes.size() + kMaxPayload - 1) / kMaxPayload;
    double reportsPerSecond = kNaN;
    double gapMs = kNaN;
    rig.AttachLoopback();
    std::size_t from = 0;
    std::string backNote;
    rig.RunConnected(kBaud9600, [&](CBenchDlg& dlg) {
        Button(dlg, IDC_BTN_CLEARRX)->click();
        from = rig.Bridge().Lines().size();
        const auto [seconds, gap] = TimeWriteTx(dlg, text);
        reportsPerSecond = static_cast<double>(reports) / seconds;
        gapMs = gap;

        // The loopback sends every byte back at once, far faster than a real bridge, so the
        // bridge's input queue of a handle, as small as the kernel's, fills whenever the
        // reader is off the processor for a few milliseconds: what comes back is a note, and
        // what is missing is what the bridge dropped.
        const std::size_t lines = bytes.size() / kLineBytes;
        RunEventsUntil([&] { return CompletedLines(dlg) >= lines; }, 10s);
        const std::size_t wrong = FirstWrongLine(dlg, bytes);
        const bool allBack = wrong == lines && CompletedLines(dlg) == lines;
        char note[200];
        std::snprintf(note, sizeof note,
                      "Write TX: %zu reports in %.2f s; back in the RX list: %zu of %zu lines, "
                      "%s",
                      reports, seconds, CompletedLines(dlg), lines,
                      allBack ? "every byte in order"
                              : ("first wrong line " + std::to_string(wrong)).c_str());
        backNote = note;
    });
    if (!backNote.empty()) {
        table.AddNote(backNote + "; the flooding bridge dropped " +
                      std::to_string(BridgeDrops(rig.Bridge(), from)) + " input reports");
    }

    std::fprintf(stderr, "Write TX of 1 MB to the far end of a bridge's terminal...\n");
    double arrivedPercent = kNaN;
    const std::string farPath = rig.AttachPty(false);
    rig.RunConnected(kBaud9600, [&](CBenchDlg& dlg) {
        CPtyEnd far(farPath);
        const auto [seconds, gap] = TimeWriteTx(dlg, text);
        RunEventsUntil([&] { return far.Received().size() >= bytes.size(); }, 20s);
        const std::vector<std::uint8_t> arrived = far.Received();
        arrivedPercent = arrived.size() == bytes.size() ? PercentInOrder(bytes, arrived) : 0;
        char note[200];
        std::snprintf(note, sizeof note,
                      "Write TX to a terminal: %zu reports in %.2f s, longest UI gap %.1f ms; "
                      "%zu of %zu bytes arrived at the far end",
                      reports, seconds, gap, arrived.size(), bytes.size());
        table.AddNote(note);
    });
    table.Add("TX throughput, Write TX to a loopback", reportsPerSecond, "reports/s",
              CBenchTable::Goal::AtLeast, 10'000);
    table.Add("TX bytes arriving in order at the bridge's UART", arrivedPercent, "%",
              CBenchTable::Goal::AtLeast, 100);
    table.Add("UI timer's longest gap, Write TX of 1 MB", gapMs, "ms", CBenchTable::Goal::AtMost,
              50);
    MeasureEchoAtBridgeRate(rig, table);
}

void MeasureEchoAtBridgeRate(CBenchRig& rig, CBenchTable& table) {
    std::fprintf(stderr, "Write TX of 256 KB to a loopback at a real bridge's rate...\n");
    const std::vector<std::uint8_t> bytes = MakeRxBytes(kEchoBytes);
    const QString text = TxText(bytes);
    double lostBytes = kNaN;
    std::size_t from = 0;
    rig.AttachLoopbackAtBridgeRate();
    const bool bStarted = rig.RunConnected(kBaud9600, [&](CBenchDlg& dlg) {
        Button(dlg, IDC_BTN_CLEARRX)->click();
        from = rig.Bridge().Lines().size();
        const std::uint64_t before = dlg.RxBytes();
        TimeWriteTx(dlg, text);
        // The echo ends a millisecond after the last report was written; what has not come
        // a second later was lost.
        RunEventsUntil([&] { return dlg.RxBytes() - before >= bytes.size(); }, 1s);
        RunEventsFor(200ms);
        const std::uint64_t shown = dlg.RxBytes() - before;
        const std::size_t lines = bytes.size() / kLineBytes;
        lostBytes = static_cast<double>(bytes.size()) - static_cast<double>(shown);
        if (shown == bytes.size() && FirstWrongLine(dlg, bytes) != lines) {
            table.AddNote("Echo at a real bridge's rate: every byte came back, not in order");
            lostBytes = kNaN;
        }
    });
    const double drops = bStarted ? static_cast<double>(BridgeDrops(rig.Bridge(), from)) : kNaN;
    table.Add("RX bytes lost, Write TX of 256 KB echoed at a real bridge's rate", lostBytes,
              "bytes", CBenchTable::Goal::AtMost, 0);
    table.Add("The same: input reports the bridge dropped", drops, "reports",
              CBenchTable::Goal::Info);
}

void MeasureOpenFile(CBenchTable& table) {
    std::fprintf(stderr, "Open File of 10 MB, twice, then cancelled...\n");
    const CTempDir dir;
    const std::string path = dir.Path() + "/tx.txt";
    {
        std::ofstream file(path, std::ios::binary);
        for (const std::u16string& line : MakeTxFileLines(kFileBytes)) {
            file << std::string(line.begin(), line.end()) << '\n';
        }
    }
    // The first into an empty box; the second replaces the text the first loaded.
    double gapMs[2] = {kNaN, kNaN};
    double cancelGapMs = kNaN;
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        for (double& gap : gapMs) {
            CUiGapProbe probe;
            const CFileDialogAnswer answer(path);
            probe.Start();
            const CStopwatch watch;
            Button(dlg, IDC_BTN_OPENFILE)->click();
            const double seconds = watch.Seconds();
            // The box lays out and paints its new text after the handler has returned.
            RunEventsFor(500ms);
            probe.Stop();
            if (dlg.GetTxText().empty()) {
                table.AddNote("Open File: the file did not load");
                return;
            }
            gap = probe.LongestGapMs();
            char note[160];
            std::snprintf(note, sizeof note, "Open File: %zu characters of TX text in %.2f s",
                          dlg.GetTxText().size(), seconds);
            table.AddNote(note);
        }
        // A cancelled Open File over the 10 MB leaves the box as it was.
        CUiGapProbe probe;
        const CFileDialogAnswer answer("");
        probe.Start();
        Button(dlg, IDC_BTN_OPENFILE)->click();
        RunEventsFor(500ms);
        probe.Stop();
        cancelGapMs = probe.LongestGapMs();
    });
    table.Add("UI timer's longest gap, Open File of 10 MB", gapMs[0], "ms",
              CBenchTable::Goal::AtMost, 50);
    table.Add("UI timer's longest gap, Open File cancelled over 10 MB", cancelGapMs, "ms",
              CBenchTable::Goal::AtMost, 50);
    char note[160];
    std::snprintf(note, sizeof note,
                  "Open File of 10 MB over the 10 MB it loaded before: longest UI gap %.1f ms",
                  gapMs[1]);
    table.AddNote(note);
}
