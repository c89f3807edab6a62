// A button that disables itself while it works must not leave the keyboard focus on the
// next control, where a second press of Space would land.
#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/PtyBridgeTest.h"

#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace {

// Runs fn from the event loop once the widget has been disabled.
class CWhenDisabled : public QObject {
public:
    // The filter sees the widget's events before the widget does. This object must outlive the
    // work being watched, as Qt drops a filter once it is destroyed.
    CWhenDisabled(QWidget* widget, std::function<void()> fn) : m_fn(std::move(fn)) {
        widget->installEventFilter(this);
    }

protected:
    // EnabledChange arrives on enabling as well as on disabling, hence the isEnabled test. The
    // exchange empties m_fn, so only the first disabling counts, and the zero timer delays the
    // call until the event loop runs again, after the disabling call has returned. Returning false
    // lets the widget handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && m_fn &&
            !static_cast<QWidget*>(watched)->isEnabled()) {
            QTimer::singleShot(0, std::exchange(m_fn, nullptr));
        }
        return false;
    }

private:
    std::function<void()> m_fn;
};

struct FocusCase {
    const char* name;
    int buttonId;
    bool bMoveFocusMeanwhile; // the user moves the focus to the baud combo during the work
    int expectedFocusId;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const FocusCase& focusCase, std::ostream* os) {
    *os << focusCase.name;
}

const FocusCase kFocusCases[] = {
    {"WriteTxKeepsIt", IDC_BTN_WRITETX, false, IDC_BTN_WRITETX},
    {"OpenFileKeepsIt", IDC_BTN_OPENFILE, false, IDC_BTN_OPENFILE},
    {"WriteTxLeavesAFocusTheUserMoved", IDC_BTN_WRITETX, true, IDC_COMBO_BAUD},
};

// WithParamInterface adds only the parameter; the fixture already brings testing::Test, and
// TestWithParam would bring it a second time.
class FocusTest : public CPtyBridgeTest, public testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTest, TheFocusIsWhereItWasAfterTheButtonsWork) {
    const FocusCase& focusCase = GetParam();
    CChildProcess& bridge = AttachPty();
    const std::string path = m_links.Path() + "/tokens.txt";
    // The temporary stream is closed at the end of this statement, so the tokens are on disk
    // before the dialog can open the file.
    std::ofstream(path) << "01 02 03\n";
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))
            ->setPlainText(QString("5A ").repeated(100));

        QPushButton* button = Button(dlg, focusCase.buttonId);
        QWidget* baud = Combo(dlg, IDC_COMBO_BAUD);
        // Must exist before the key press below, or the disabling would go unseen.
        const CWhenDisabled meanwhile(button, [&] {
            if (focusCase.bMoveFocusMeanwhile) {
                baud->setFocus(Qt::TabFocusReason);
            }
        });
        // Waits for a file dialog; in a case that opens none, its ticks find nothing to answer.
        const CFileDialogAnswer answer(path);
        button->setFocus(Qt::TabFocusReason);
        // Without the focus on the button at the start, the check after the work would prove
        // nothing.
        ASSERT_EQ(dlg.GetWidget()->focusWidget(), button);
        // keyClick returns after both press and release are handled, so the checks below see the
        // state the click handler left behind.
        QTest::keyClick(button, Qt::Key_Space);

        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(dlg.GetWidget()->focusWidget(), dlg.GetDlgItemWidget(focusCase.expectedFocusId))
            << (dlg.GetWidget()->focusWidget() != nullptr
                    ? dlg.GetWidget()->focusWidget()->objectName().toStdString()
                    : std::string("no focus"));
    });
    // A message box would mean the button's work failed, and the focus result would then say
    // little about a normal run.
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Buttons, FocusTest, testing::ValuesIn(kFocusCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
