/*
 * Checks on a small dialog that a posted message waits for the event loop, and that one still
 * waiting when the dialog ends is not delivered. OnProbe counts its calls for this.
 */
#include "platform/Messages.h"
#include "platform/Dialog.h"
#include "tests/gui/GuiTestSupport.h"

#include "res/Resource.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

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
    // The map links to the base class's map, so messages other than WM_PROBE are still found
    // there.
    const AFX_MSGMAP* GetMessageMap() const override {
        static const AFX_MSGMAP map{CDialogEx::GetMessageMap(),
                                    {ON_MESSAGE(WM_PROBE, &CProbeDlg::OnProbe)}};
        return &map;
    }
};

TEST(MessagesTest, PostedMessagesRunLaterAndOnlyWhileTheWindowExists) {
    CProbeDlg dlg;
    RunDialog(dlg, [&] {
        PostMessageW(&dlg, WM_PROBE, 1, 0);
        EXPECT_EQ(dlg.handled, 0);
        EXPECT_TRUE(PumpUntil([&] { return dlg.handled == 1; }));
        PostMessageW(&dlg, WM_PROBE, 1, 0); // the dialog ends before it is handled
    });
    // The condition is never true, so this pumps for the whole 50 ms and gives a late message time
    // to show up in the count.
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(dlg.handled, 1);
}

} // namespace
