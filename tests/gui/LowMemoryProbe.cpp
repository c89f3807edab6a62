// Runs the main dialog under a memory limit, set once the dialog is up, and prints what it
// saw, one fact a line, for LowMemoryTest:
//   low_memory_probe open FILE   Open File of a file whose text cannot be held
//   low_memory_probe write       Write TX of a long text that cannot be taken from the box,
//                                then, with the limit lifted, a short one
//   low_memory_probe write-taken-in
//                                the same with the text taken in beforehand, so that its
//                                conversion is what cannot be held
#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/RxListText.h"
#include "tests/support/PooledThreads.h"

#include "platform/WinApp.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

// Room left above what the process maps when the limit is set. For Open File: enough for
// the file dialog and its threads, far too little for the text of a file of 64 GiB. For
// Write TX: enough for the window to go on and for a converting thread's stack, too little
// for the reports of a text of megabytes.
constexpr rlim_t kOpenMarginBytes = rlim_t{256} << 20;
constexpr rlim_t kWriteMarginBytes = rlim_t{12} << 20;

rlim_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
        }
    }
    return 0;
}

void SetAddressSpaceLimit(rlim_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("setrlimit");
    }
}

void SetTxText(CTavrinDlg& dlg, const QString& text) {
    qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))->setPlainText(text);
}

QString TxText(CTavrinDlg& dlg) {
    return qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))->toPlainText();
}

// 100,000 full output reports' worth of tokens: over 3 MB of reports, which a conversion
// builds up by doubling.
QString LongText() {
    std::string line;
    for (int i = 0; i < 31; ++i) {
        line += "A5 ";
    }
    line.back() = '\n';
    std::string text;
    for (int i = 0; i < 100'000; ++i) {
        text += line;
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void OpenUnderLimit(CTavrinDlg& dlg, const char* path) {
    SetTxText(dlg, "01 02");
    SetAddressSpaceLimit(MappedBytes() + kOpenMarginBytes);
    const CFileDialogAnswer answer(path);
    Button(dlg, IDC_BTN_OPENFILE)->click();
    SetAddressSpaceLimit(RLIM_INFINITY);
    std::printf("tx %s\n", qPrintable(TxText(dlg)));
}

// bTakenIn: the dialog has taken the box's text in before the limit, so that only the
// conversion runs short; otherwise already reading the box does.
void WriteUnderLimit(CTavrinDlg& dlg, bool bTakenIn) {
    Button(dlg, IDC_BTN_START)->click();
    std::printf("running %d\n", Button(dlg, IDC_BTN_START)->text() == "Stop" ? 1 : 0);
    SetTxText(dlg, LongText());
    if (bTakenIn) {
        dlg.UpdateData(TRUE);
    }
    SetAddressSpaceLimit(MappedBytes() + kWriteMarginBytes);
    Button(dlg, IDC_BTN_WRITETX)->click();
    SetAddressSpaceLimit(RLIM_INFINITY);
    // Anything sent would come back through the loopback by now.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    std::printf("rx lines after the long text %zu\n", RxLines(dlg).size());
    std::printf("rx first line after the long text %s\n",
                QString::fromStdU16String(RxLines(dlg).front()).toUtf8().constData());
    // The program goes on: a short text goes out and comes back.
    SetTxText(dlg, "01 02");
    Button(dlg, IDC_BTN_WRITETX)->click();
    PumpUntil([&] { return RxLines(dlg).front() != u""; }, std::chrono::seconds(5));
    std::printf("rx first line after the short text %s\n",
                QString::fromStdU16String(RxLines(dlg).front()).toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc >= 2 ? argv[1] : "";
    const bool bWrite = mode == "write" || mode == "write-taken-in";
    if (!((mode == "open" && argc == 3) || (bWrite && argc == 2))) {
        std::fprintf(stderr, "usage: low_memory_probe open FILE | write | write-taken-in\n");
        return 2;
    }
    // Each fact reaches the test as it is printed, however the probe ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    AwaitPooledThreadsAtExit();
    QApplication application(argc, argv);
    CWinApp app;
    CMessageBoxWatcher boxes;
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        if (mode == "open") {
            OpenUnderLimit(dlg, argv[2]);
        } else {
            WriteUnderLimit(dlg, mode == "write-taken-in");
        }
    });
    for (const QString& text : boxes.Texts()) {
        std::printf("message %s\n", qPrintable(text));
    }
    std::printf("done\n");
    return 0;
}
