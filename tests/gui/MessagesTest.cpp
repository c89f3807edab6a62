#include "platform/Messages.h"
#include "platform/Dialog.h"
#include "platform/Thread.h"
#include "tests/gui/GuiTestSupport.h"

#include "res/Resource.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr UINT WM_PROBE = WM_USER + 1;

// A dialog whose handler notes the thread it runs on.
class CProbeDlg : public CDialogEx {
public:
    CProbeDlg() : CDialogEx(IDD_ABOUTBOX) {}

    LRESULT OnProbe(WPARAM wParam, LPARAM) {
        ranOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++handled;
        return static_cast<LRESULT>(wParam * 2);
    }

    bool ranOnUiThread = false;
    int handled = 0;

protected:
    const AFX_MSGMAP* GetMessageMap() const override {
        static const AFX_MSGMAP map{CDialogEx::GetMessageMap(),
                                    {ON_MESSAGE(WM_PROBE, &CProbeDlg::OnProbe)}};
        return &map;
    }
};

struct Worker {
    CProbeDlg* dlg;
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> done{false};
};

UINT SendProbe(LPVOID param) {
    auto* worker = static_cast<Worker*>(param);
    worker->result = SendMessageW(worker->dlg, WM_PROBE, 21, 0);
    worker->done = true;
    return 0;
}

TEST(MessagesTest, ASendFromAWorkerRunsOnTheUiThreadAndReturnsTheResult) {
    CProbeDlg dlg;
    RunDialog(dlg, [&] {
        Worker worker{&dlg};
        auto thread = AfxBeginThread(&SendProbe, &worker);
        ASSERT_NE(thread, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return worker.done.load(); }));
        thread.reset();
        EXPECT_EQ(worker.result, 42);
        EXPECT_EQ(dlg.handled, 1);
        EXPECT_TRUE(dlg.ranOnUiThread);
    });
}

TEST(MessagesTest, RefusedSendsReturnWithoutTheirHandler) {
    CProbeDlg dlg;
    RunDialog(dlg, [&] {
        Worker worker{&dlg};
        auto thread = AfxBeginThread(&SendProbe, &worker);
        // The UI thread does not pump, so the send waits; refusing it ends the wait.
        QThread::msleep(50);
        EXPECT_FALSE(worker.done);
        thread->RefuseSends();
        thread.reset(); // joins: the worker got out without the UI thread's help
        EXPECT_TRUE(worker.done);
        EXPECT_EQ(worker.result, 0);
        PumpUntil([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(dlg.handled, 0) << "the abandoned message is not handled later either";
    });
}

TEST(MessagesTest, PostedMessagesRunLaterAndOnlyWhileTheWindowExists) {
    CProbeDlg dlg;
    RunDialog(dlg, [&] {
        PostMessageW(&dlg, WM_PROBE, 1, 0);
        EXPECT_EQ(dlg.handled, 0);
        EXPECT_TRUE(PumpUntil([&] { return dlg.handled == 1; }));
        PostMessageW(&dlg, WM_PROBE, 1, 0); // the dialog ends before it is handled
    });
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(dlg.handled, 1);
}

} // namespace
