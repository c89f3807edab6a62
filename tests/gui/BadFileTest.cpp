// Open File with files that are large, odd or hostile: each either loads or says "Failed to
// open file!", the window keeps running meanwhile, and the TX text is never lost or mixed.
// Each case prints and bounds the longest gap of a 10 ms UI timer during the load and how
// far the resident memory's peak rose.
#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/LoadWatch.h"
#include "tests/support/ChildProcess.h"
#include "transfer/TxLines.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::u16string kOldText = u"01 02";

// One line of a pattern file and the TX text line it becomes.
constexpr std::string_view kPatternLine = "aa bb cc dd ee ff 00 11 22 33 44 55 66 77 88 99\n";
constexpr std::u16string_view kPatternText =
    u"AA BB CC DD EE FF 00 11 22 33 44 55 66 77 88 99 \r\n";

void WritePatternFile(const std::string& path, std::size_t bytes) {
    std::string chunk;
    for (int i = 0; i < 4096; ++i) {
        chunk += kPatternLine;
    }
    std::ofstream file(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += chunk.size()) {
        file << chunk;
    }
}

// The lines of a file as the TX text is made of them: split at line feeds, a carriage
// return before a line feed dropped, the text ended by the byte 0x1A.
std::vector<std::u16string> FileLines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::u16string> lines;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        if (end < bytes.size() && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::u16string wide;
        for (const char c : line) {
            wide.push_back(static_cast<unsigned char>(c));
        }
        lines.push_back(std::move(wide));
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return lines;
}

// The resident memory's peak starts again from what is resident now.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"), as MiB.
double StatusMiB(std::string_view key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
            return std::stod(line.substr(key.size() + 1)) / 1024;
        }
    }
    return 0;
}

// A load on the UI thread would stall the window for all of it; a load on a thread of its
// own leaves the UI thread only taking the finished document, a small part of the whole.
// Loads too short to tell apart get a bound of their own.
constexpr double kMostGapShareOfLoad = 0.25;
constexpr double kMostGapOfShortLoadMs = 250;

// The TX text and the box's document hold the text once each, 4 bytes a character, and the
// document's blocks and layouts bring the peak to 13 to 15 bytes a character (measured);
// 20 leaves room for the allocator, not for a second copy of the text and its document.
constexpr double kMostPeakBytesPerChar = 20;
// The file dialog, the loading thread, the allocator's own rounding.
constexpr double kMemorySlackMiB = 32;
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps up to 256 MiB of freed memory in quarantine, still resident.
constexpr double kFreedButHeldMiB = 256;
#else
constexpr double kFreedButHeldMiB = 0;
#endif

QPlainTextEdit* TxEdit(CTavrinDlg& dlg) {
    return qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX));
}

// What one Open File did.
struct Outcome {
    QStringList messages;
    std::u16string text; // the dialog's TX text afterwards
    int boxBlocks = 0;
    QString boxFirstLine;
    QString boxText; // the box's whole text, for texts of up to a few MB
    bool keptOldText = false;
    bool started = false;
    double gapMs = 0;
    double loadMs = 0;
    double grownMiB = 0; // the resident memory's peak above what it was before the load
};

// Loads path into a dialog whose TX text is kOldText; onStart runs as the load starts.
// afterPicking runs when the file dialog has taken path.
Outcome OpenThroughDialog(const std::string& name, const std::string& path,
                          const std::function<void(CTavrinDlg&)>& onStart = {},
                          const std::function<void()>& afterPicking = {}) {
    Outcome outcome;
    CMessageBoxWatcher boxes;
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        dlg.SetTxText(kOldText);
        dlg.UpdateData(FALSE);
        ResetPeakMemory();
        const double startMiB = StatusMiB("VmRSS");
        CLoadWatch watch(dlg, [&] {
            if (onStart) {
                onStart(dlg);
            }
        });
        const CFileDialogAnswer answer(path, afterPicking);
        Button(dlg, IDC_BTN_OPENFILE)->click();
        watch.Finish();
        outcome.grownMiB = StatusMiB("VmHWM") - startMiB;
        outcome.text = dlg.GetTxText();
        outcome.started = watch.Started();
        outcome.keptOldText = watch.KeptTheOldText();
        outcome.gapMs = watch.LongestGapMs();
        outcome.loadMs = watch.LoadMs();
        QTextDocument* document = TxEdit(dlg)->document();
        outcome.boxBlocks = document->blockCount();
        outcome.boxFirstLine = document->firstBlock().text();
        if (document->characterCount() < (1 << 23)) {
            outcome.boxText = document->toPlainText();
        }
        EXPECT_TRUE(Button(dlg, IDC_BTN_OPENFILE)->isEnabled());
        EXPECT_TRUE(TxEdit(dlg)->isEnabled());
    });
    outcome.messages = boxes.Texts();
    std::printf("bad file %-28s %-22s load %8.1f ms, longest UI gap %7.1f ms, memory grew "
                "%7.1f MiB\n",
                name.c_str(),
                outcome.messages.isEmpty()
                    ? ("loaded " + std::to_string(outcome.text.size()) + " chars").c_str()
                    : "Failed to open file!",
                outcome.loadMs, outcome.gapMs, outcome.grownMiB);
    EXPECT_LE(outcome.gapMs, std::max(kMostGapOfShortLoadMs, kMostGapShareOfLoad * outcome.loadMs))
        << "the window stalled during a load of " << outcome.loadMs << " ms";
    const double textMiB =
        kMostPeakBytesPerChar * static_cast<double>(outcome.text.size()) / (1 << 20);
    EXPECT_LE(outcome.grownMiB, textMiB + kMemorySlackMiB + kFreedButHeldMiB)
        << "for " << outcome.text.size() << " characters of TX text";
    return outcome;
}

void ExpectRefusedAndKept(const Outcome& outcome) {
    EXPECT_EQ(outcome.messages, QStringList({"Failed to open file!"}));
    EXPECT_EQ(outcome.text, kOldText);
    EXPECT_EQ(outcome.boxText.toStdU16String(), kOldText);
    EXPECT_TRUE(outcome.keptOldText);
}

// The TX text of the pattern file's first lines, each checked in place.
void ExpectPatternText(std::u16string_view text, std::size_t lines) {
    ASSERT_EQ(text.size(), lines * kPatternText.size());
    for (std::size_t i = 0; i < lines; ++i) {
        ASSERT_EQ(text.substr(i * kPatternText.size(), kPatternText.size()), kPatternText)
            << "line " << i;
    }
}

void ExpectPatternBox(const Outcome& outcome, std::size_t lines) {
    EXPECT_EQ(outcome.boxBlocks, static_cast<int>(lines) + 1);
    EXPECT_EQ(outcome.boxFirstLine.toStdU16String(),
              kPatternText.substr(0, kPatternText.size() - 2));
}

class BadFileTest : public testing::Test {
protected:
    CVirtualBridges m_bridges; // an empty, private set
    CTempDir m_dir;
};

TEST_F(BadFileTest, BinaryDataWithEveryByteValueLoads) {
    // Every value but 0x1A, which ends the text, in a few orders; then 0x1A and bytes that
    // must not be read.
    std::string bytes;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 256; ++i) {
            const int value = (i * (2 * round + 1) + round) % 256;
            if (value != 0x1A) {
                bytes.push_back(static_cast<char>(value));
            }
        }
    }
    bytes += std::string(3, '\0') + "\x1A" + "ff ee";
    const std::string path = m_dir.Path() + "/binary.txt";
    std::ofstream(path, std::ios::binary) << bytes;

    const Outcome outcome = OpenThroughDialog("binary", path);
    EXPECT_TRUE(outcome.messages.isEmpty());
    EXPECT_EQ(outcome.text, FormatTxLines(FileLines(bytes)));
    EXPECT_TRUE(outcome.keptOldText);
    // The box shows what setting the text would show.
    QPlainTextEdit reference;
    reference.setPlainText(
        QString::fromStdU16String(outcome.text).replace(QStringLiteral("\r\n"), "\n"));
    EXPECT_EQ(outcome.boxText, reference.toPlainText());
}

TEST_F(BadFileTest, HundredMegabytesLoad) {
    const std::string path = m_dir.Path() + "/big.txt";
    const std::size_t bytes = std::size_t{100} << 20;
    WritePatternFile(path, bytes);
    const std::size_t lines = fs::file_size(path) / kPatternLine.size();

    const Outcome outcome = OpenThroughDialog("100 MB", path);
    EXPECT_TRUE(outcome.messages.isEmpty());
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.keptOldText);
    ExpectPatternText(outcome.text, lines);
    ExpectPatternBox(outcome, lines);
}

TEST_F(BadFileTest, LinesOfTenMegabytesLoad) {
    // Three lines of 10 MB of tokens each, the last without a line feed.
    std::string bytes;
    const std::string token = "5a\t";
    for (int line = 0; line < 3; ++line) {
        while (bytes.size() < (std::size_t{10} << 20) * (line + 1)) {
            bytes += token;
        }
        bytes += line < 2 ? "\r\n" : "";
    }
    const std::string path = m_dir.Path() + "/long-lines.txt";
    std::ofstream(path, std::ios::binary) << bytes;

    const Outcome outcome = OpenThroughDialog("lines of 10 MB", path);
    EXPECT_TRUE(outcome.messages.isEmpty());
    EXPECT_TRUE(outcome.keptOldText);
    EXPECT_EQ(outcome.text, FormatTxLines(FileLines(bytes)));
}

TEST_F(BadFileTest, AFolderIsRefused) {
    // The file dialog picks files only; a folder takes the picked file's place before it is
    // opened.
    const std::string path = m_dir.Path() + "/folder.txt";
    std::ofstream(path) << "03 04\n";
    ExpectRefusedAndKept(OpenThroughDialog("folder", path, {}, [&] {
        fs::remove(path);
        fs::create_directory(path);
    }));
}

TEST_F(BadFileTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    const std::string path = m_dir.Path() + "/fifo.txt";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    ExpectRefusedAndKept(OpenThroughDialog("FIFO", path));
}

TEST_F(BadFileTest, AFileWithoutReadPermissionIsRefused) {
    const std::string path = m_dir.Path() + "/locked.txt";
    std::ofstream(path) << "01 02 03\n";
    fs::permissions(path, fs::perms::none);
    if (access(path.c_str(), R_OK) != 0) {
        ExpectRefusedAndKept(OpenThroughDialog("no read permission", path));
        return;
    }
    // Root reads any file, so the dialog runs in a child process as nobody; the folder
    // lets it reach the file, the file lets it read nothing. The build tree may lie where
    // nobody cannot enter (a clone in /root), so the probe and its library run from a copy
    // in the same folder.
    fs::permissions(m_dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    const fs::path probeDir = fs::path(m_dir.Path()) / "bin";
    fs::create_directory(probeDir);
    fs::permissions(probeDir,
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (const char* file : {"tx_file_probe", "libDorvel.so"}) {
        fs::copy_file(fs::path(BinDir()) / file, probeDir / file);
    }
    // env replaces this process's platform setting, whose screen file nobody cannot read.
    CChildProcess probe("/usr/bin/setpriv",
                        {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/env",
                         "QT_QPA_PLATFORM=offscreen", (probeDir / "tx_file_probe").string(), path});
    ASSERT_FALSE(probe.WaitForLine("done", 0, std::chrono::seconds(30)).empty()) << probe.Summary();
    EXPECT_EQ(probe.CountLines("readable 0"), 1u);
    EXPECT_EQ(probe.CountLines("message Failed to open file!"), 1u);
    EXPECT_EQ(probe.CountLines("tx 01 02"), 1u);
    EXPECT_EQ(probe.CountLines("kept during the load 1"), 1u);
}

TEST_F(BadFileTest, AFileThatShrinksWhileReadLoadsWhatWasRead) {
    const std::string path = m_dir.Path() + "/shrinking.txt";
    WritePatternFile(path, std::size_t{64} << 20);
    const std::size_t fullLines = fs::file_size(path) / kPatternLine.size();
    const std::size_t keptBytes = (std::size_t{1} << 20) + 7; // ends within a token
    std::thread shrinker;
    const Outcome outcome = OpenThroughDialog("shrinks while read", path, [&](CTavrinDlg&) {
        // Once the loader has read from the file, another thread cuts it short.
        shrinker = std::thread([&] {
            for (;;) {
                for (const auto& entry : fs::directory_iterator("/proc/self/fdinfo")) {
                    std::error_code error;
                    if (fs::read_symlink("/proc/self/fd/" + entry.path().filename().string(),
                                         error) != path) {
                        continue;
                    }
                    std::ifstream info(entry.path());
                    std::string key;
                    long long position = 0;
                    info >> key >> position;
                    if (position > 0) {
                        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(keptBytes)), 0);
                        return;
                    }
                }
                std::this_thread::yield();
            }
        });
    });
    shrinker.join();
    ASSERT_TRUE(outcome.messages.isEmpty());
    EXPECT_TRUE(outcome.keptOldText);
    // The text of the file's first bytes, from at least those kept to fewer than all:
    // whole pattern lines, then the text of the line that was cut, if any.
    const std::size_t wholeLines = outcome.text.size() / kPatternText.size();
    EXPECT_GE((wholeLines + 1) * kPatternLine.size(), keptBytes);
    EXPECT_LT(wholeLines, fullLines);
    ExpectPatternText(std::u16string_view(outcome.text).substr(0, wholeLines * kPatternText.size()),
                      wholeLines);
    const std::u16string rest = outcome.text.substr(wholeLines * kPatternText.size());
    bool bCutLine = false;
    for (std::size_t length = 0; length < kPatternLine.size() && !bCutLine; ++length) {
        const std::string_view cut = kPatternLine.substr(0, length);
        bCutLine = FormatTxLines(std::vector{std::u16string(cut.begin(), cut.end())}) == rest;
    }
    EXPECT_TRUE(bCutLine) << "the text after the whole lines is not that of a cut line";
}

TEST_F(BadFileTest, ClosingTheDialogDuringALoadEndsItCleanly) {
    const std::string path = m_dir.Path() + "/big.txt";
    WritePatternFile(path, std::size_t{64} << 20);
    CMessageBoxWatcher boxes;
    CTavrinDlg dlg;
    bool bStarted = false;
    bool bSecondRefused = false;
    const long long result = RunDialog(dlg, [&] {
        dlg.SetTxText(kOldText);
        dlg.UpdateData(FALSE);
        CLoadWatch watch(dlg, [&] {
            bStarted = true;
            QTimer::singleShot(0, [&] {
                // A second Open File while one is under way neither opens a file dialog
                // nor waits; then the user closes the window.
                dlg.OnBnClickedOpenFile();
                bSecondRefused = true;
                dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
            });
        });
        const CFileDialogAnswer answer(path);
        Button(dlg, IDC_BTN_OPENFILE)->click();
        EXPECT_EQ(dlg.GetTxText(), kOldText);
    });
    EXPECT_TRUE(bStarted);
    EXPECT_TRUE(bSecondRefused);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

} // namespace
