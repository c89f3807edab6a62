// Runs the main dialog with whatever companion library lies beside this program, answers
// the message boxes, and prints what it saw, one fact a line, and the debug trace, for
// BindingTest.
#include "app/TavrinDlg.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/PooledThreads.h"

#include "platform/WinApp.h"
#include "tests/gui/RxListText.h"

#include <QApplication>
#include <QComboBox>
#include <QLoggingCategory>

#include <cstdio>

namespace {

// Prints each line of the debug trace as it comes, as "trace LINE".
void PrintTrace(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QString::fromLatin1(context.category) == QLatin1String("tavrin.trace")) {
        std::printf("trace %s\n", qPrintable(message));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Each fact reaches the test as it is printed: a probe that hangs or dies later still
    // shows how far it got.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    AwaitPooledThreadsAtExit();
    // The trace, on as QT_LOGGING_RULES="tavrin.trace.debug=true" puts it on.
    QLoggingCategory::setFilterRules(QStringLiteral("tavrin.trace.debug=true"));
    qInstallMessageHandler(PrintTrace);
    QApplication application(argc, argv);
    CWinApp app;
    CMessageBoxWatcher boxes;
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        // The dialog stays open after a failed binding until the user closes it.
        PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        const auto* devices = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_COMBO_DEVICE));
        std::printf("open %d\n", dlg.GetWidget()->isVisible() ? 1 : 0);
        std::printf("devices %d\n", devices->count());
        std::printf("rx %d\n", RxList(dlg).GetCount());
        dlg.OnBnClickedRefresh();
        std::printf("devices after refresh %d\n", devices->count());
    });
    for (int i = 0; i < boxes.Texts().size(); ++i) {
        std::printf("message %s|%s\n", qPrintable(boxes.Captions()[i]),
                    qPrintable(boxes.Texts()[i]));
    }
    return 0;
}
