// Runs the main dialog on the first bridge of the library's folder, for the bench's
// measure of the reader's margin, which stops this process now and then (SIGSTOP) while a
// bridge feeds it at full speed. Prints, one fact a line:
//   running        the connection has started
//   shown N        the bytes that reached the RX list, once it has had some and then none
//                  for a second; the connection is then stopped and the program ends
//   not running    the connection did not start
#include "bench/BenchDlg.h"
#include "bench/EventWait.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/PooledThreads.h"

#include "platform/WinApp.h"

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// Far longer than any stop the bench makes, far shorter than its whole feed.
constexpr auto kQuiet = 1s;
constexpr auto kLongest = 10min;

} // namespace

int main(int argc, char** argv) {
    // Each fact reaches the bench as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    AwaitPooledThreadsAtExit();
    QApplication application(argc, argv);
    CWinApp app; // the dialog loads its icon through the application object
    CBenchDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        if (!dlg.IsRunning()) {
            std::printf("not running\n");
            return;
        }
        std::printf("running\n");
        using Clock = std::chrono::steady_clock;
        std::uint64_t nShown = 0;
        Clock::time_point lastNew = Clock::now();
        RunEventsUntil(
            [&] {
                if (dlg.RxBytes() != nShown) {
                    nShown = dlg.RxBytes();
                    lastNew = Clock::now();
                }
                return nShown > 0 && Clock::now() - lastNew >= kQuiet;
            },
            kLongest);
        std::printf("shown %llu\n", static_cast<unsigned long long>(nShown));
        Button(dlg, IDC_BTN_START)->click();
    });
    return 0;
}
