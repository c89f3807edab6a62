// Runs the main dialog, opens the file named by the first argument through Open File,
// answers the message boxes, and prints what it saw, one fact a line, for BadFileTest,
// which runs it as a user that may not read the file.
#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/LoadWatch.h"
#include "tests/support/PooledThreads.h"

#include "platform/WinApp.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tx_file_probe FILE\n");
        return 2;
    }
    // Each fact reaches the test as it is printed: a probe that hangs or dies later still
    // shows how far it got.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    AwaitPooledThreadsAtExit();
    QApplication application(argc, argv);
    CWinApp app;
    CMessageBoxWatcher boxes;
    CTavrinDlg dlg;
    std::printf("readable %d\n", access(argv[1], R_OK) == 0 ? 1 : 0);
    RunDialog(dlg, [&] {
        dlg.SetTxText(u"01 02");
        dlg.UpdateData(FALSE);
        CLoadWatch watch(dlg);
        const CFileDialogAnswer answer(argv[1]);
        Button(dlg, IDC_BTN_OPENFILE)->click();
        watch.Finish();
        const auto* box = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX));
        std::printf("tx %s\n", qPrintable(box->toPlainText()));
        std::printf("kept during the load %d\n", watch.KeptTheOldText() ? 1 : 0);
    });
    for (const QString& text : boxes.Texts()) {
        std::printf("message %s\n", qPrintable(text));
    }
    std::printf("done\n");
    return 0;
}
