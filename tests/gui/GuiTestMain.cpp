#include "tests/support/PooledThreads.h"
#include "tests/support/TempDir.h"

#include "platform/WinApp.h"

#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <latch>
#include <memory>

namespace {

// Qt's painting hands work to the global thread pool, whose threads start as the work asks
// for them, up to one a core, and end after half a minute idle; each holds a descriptor of
// its own. So that the tests that count the process's descriptors and threads count the
// program's alone, on a machine of any size, the pool starts all its threads at once and
// keeps them.
void StartEveryPooledThread() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int nThreads = pool->maxThreadCount();
    // Each task waits until all have started, so that each has a thread of its own. The
    // tasks share the latch: the last of them may still be leaving it when this returns.
    const auto allStarted = std::make_shared<std::latch>(nThreads);
    for (int i = 0; i < nThreads; ++i) {
        pool->start([allStarted] { allStarted->arrive_and_wait(); });
    }
    allStarted->wait();
}

} // namespace

// GUI tests run the real dialogs on Qt's offscreen platform, on a screen larger than the
// main dialog.
int main(int argc, char** argv) {
    AwaitPooledThreadsAtExit();
    testing::InitGoogleTest(&argc, argv);
    CTempDir configDir;
    const std::string config = configDir.Path() + "/screens.json";
    std::ofstream(config) << R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1600,)"
                             R"( "height": 1200, "logicalDpiX": 96, "logicalDpiY": 96}]})";
    if (std::getenv("TAVRIN_TEST_ON_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    StartEveryPooledThread();
    CWinApp app; // the dialogs load their icon through the application object
    return RUN_ALL_TESTS();
}
