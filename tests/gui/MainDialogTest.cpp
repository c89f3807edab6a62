/*
 * Drives the main dialog through its own widgets. A test makes a CTavrinDlg and passes RunDialog a
 * callback that clicks, types and checks while the window is up; what must hold after the end is
 * checked once RunDialog has returned. Virtual bridges play the devices: those attached before the
 * dialog runs are in its device list from the start, later ones after Refresh. Dialog members and
 * controls are separate copies of the data, and UpdateData or an ending with OK brings them
 * together.
 */
#include "app/TavrinDlg.h"
#include "tests/gui/GuiTestSupport.h"

#include "platform/DialogUnits.h"
#include "res/ResourceTypes.h"
#include "tests/gui/RxListText.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// The layout test compares the window with this template. With no match there is nothing to return
// a reference to, so the test ends with an exception.
const DialogTemplate& MainTemplate() {
    for (const DialogTemplate& dialog : GetModuleResources().dialogs) {
        if (dialog.id == IDD_TAVRIN_DIALOG) {
            return dialog;
        }
    }
    throw std::logic_error("no main dialog template");
}

// GoogleTest makes a new fixture object for each test, so neither bridges nor message box texts
// carry over from one test to the next.
class MainDialogTest : public testing::Test {
protected:
    CVirtualBridges m_bridges;
    CMessageBoxWatcher m_boxes;
};

TEST_F(MainDialogTest, StartsWithTheFirstSelectionsAndOneEmptyRxLine) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        EXPECT_EQ(Combo(dlg, IDC_COMBO_BAUD)->currentText(), "9600");
        EXPECT_EQ(Combo(dlg, IDC_COMBO_STOPBITS)->currentText(), "1");
        EXPECT_EQ(Combo(dlg, IDC_COMBO_PARITY)->currentText(), "None");
        EXPECT_EQ(Items(Combo(dlg, IDC_COMBO_BAUD)),
                  QStringList({"9600", "19200", "38400", "57600", "115200"}));
        EXPECT_EQ(Items(Combo(dlg, IDC_COMBO_STOPBITS)), QStringList({"1", "2"}));
        EXPECT_EQ(Items(Combo(dlg, IDC_COMBO_PARITY)), QStringList({"None", "Odd", "Even"}));
        EXPECT_EQ(Combo(dlg, IDC_COMBO_DEVICE)->count(), 0);
        // An empty combo box has no current item, which Qt gives as -1 and not 0.
        EXPECT_EQ(Combo(dlg, IDC_COMBO_DEVICE)->currentIndex(), -1);
        EXPECT_FALSE(Button(dlg, IDC_BTN_WRITETX)->isEnabled());
        EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Start");
        // Row 0 is read next, so a wrong count stops here. A failed ASSERT leaves only this
        // callback; the check after RunDialog still runs.
        ASSERT_EQ(RxList(dlg).GetCount(), 1);
        // Filled beforehand, so that the empty result shows that GetText has written to the
        // string.
        std::u16string line = u"x";
        RxList(dlg).GetText(0, line);
        EXPECT_EQ(line, u"");
        EXPECT_EQ(dlg.GetWidget()->focusWidget(), dlg.GetDlgItemWidget(IDCANCEL));
        EXPECT_EQ(dlg.GetWidget()->windowTitle(), "Marovia Tavrin Demo");
        EXPECT_FALSE(dlg.IsRunning());
    });
    // Finding no bridge is an ordinary state, shown by the empty list and not by a message box.
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(MainDialogTest, ListsThreeBridgesOpeningAndClosingEachOnce) {
    for (int i = 0; i < 3; ++i) {
        m_bridges.Attach();
    }
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        EXPECT_EQ(Items(Combo(dlg, IDC_COMBO_DEVICE)), QStringList({"1", "2", "3"}));
        EXPECT_EQ(Combo(dlg, IDC_COMBO_DEVICE)->currentIndex(), 0);
    });
    for (int i = 0; i < 3; ++i) {
        CChildProcess& bridge = m_bridges.Bridge(static_cast<std::size_t>(i));
        // The bridge is a process of its own, so its output may lag behind the dialog. Waiting for
        // the close line first makes the two counts below final for this one listing.
        ASSERT_FALSE(bridge.WaitForLine("close").empty()) << "bridge " << i;
        EXPECT_EQ(bridge.CountLines("open"), 1u) << "bridge " << i;
        EXPECT_EQ(bridge.CountLines("close"), 1u) << "bridge " << i;
    }
}

TEST_F(MainDialogTest, RefreshButtonListsBridgesAttachedSince) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        EXPECT_EQ(Combo(dlg, IDC_COMBO_DEVICE)->count(), 0);
        m_bridges.Attach();
        m_bridges.Attach();
        Button(dlg, IDC_BTN_REFRESH)->click();
        EXPECT_EQ(Items(Combo(dlg, IDC_COMBO_DEVICE)), QStringList({"1", "2"}));
        EXPECT_EQ(Combo(dlg, IDC_COMBO_DEVICE)->currentIndex(), 0);
        m_bridges.Detach(1);
        // The second refresh has to replace the items. Adding to them would give 1, 2, 1 in place
        // of the single 1.
        Button(dlg, IDC_BTN_REFRESH)->click();
        EXPECT_EQ(Items(Combo(dlg, IDC_COMBO_DEVICE)), QStringList({"1"}));
    });
}

// How the dialog ends, and whether the controls reach the members on the way.
struct EndCase {
    const char* name;
    // Runs inside the dialog's callback, after the baud rate has been changed, and has to end the
    // dialog.
    std::function<void(CTavrinDlg&)> end;
    // What RunDialog returns: the id of the command that ended the dialog.
    long long expectedResult;
    // The member after the end: 1 if the changed combo box was taken in, 0 if the member kept its
    // first value.
    int expectedBaudIndex;
};

class DialogEndTest : public MainDialogTest, public testing::WithParamInterface<EndCase> {};

TEST_P(DialogEndTest, EndsThroughOkOrCancel) {
    CTavrinDlg dlg;
    const long long result = RunDialog(dlg, [&] {
        QComboBox* baud = Combo(dlg, IDC_COMBO_BAUD);
        baud->setFocus();
        QTest::keyClick(baud, Qt::Key_Down); // the user picks 19200
        // Without this check a key press that did nothing would let the cancel cases pass, as they
        // expect index 0 anyway.
        ASSERT_EQ(baud->currentIndex(), 1);
        GetParam().end(dlg);
    });
    EXPECT_EQ(result, GetParam().expectedResult);
    // The member is read after the dialog has ended, so this shows what the ending did with the
    // choice, not what the combo box displayed.
    EXPECT_EQ(dlg.GetBaudIndex(), GetParam().expectedBaudIndex);
}

// In each case the combo box stands at index 1 when the end comes. The IDOK rows expect that 1 in
// the member; the IDCANCEL rows expect the 0 from before, so cancelling discards the choice.
const EndCase kEndCases[] = {
    {"EscapeCancels", [](CTavrinDlg& dlg) { QTest::keyClick(dlg.GetWidget(), Qt::Key_Escape); },
     IDCANCEL, 0},
    {"CloseButtonCancels", [](CTavrinDlg& dlg) { Button(dlg, IDCANCEL)->click(); }, IDCANCEL, 0},
    {"WindowCloseCancels", [](CTavrinDlg& dlg) { dlg.GetWidget()->close(); }, IDCANCEL, 0},
    {"EnterOnRxListIsOk",
     [](CTavrinDlg& dlg) {
         // The list has no use of its own for Enter, so the key goes on to the dialog and counts
         // as OK.
         QWidget* list = dlg.GetDlgItemWidget(IDC_LIST_RX);
         list->setFocus();
         QTest::keyClick(list, Qt::Key_Return);
     },
     IDOK, 1},
    {"EnterOnClosedComboIsOk",
     [](CTavrinDlg& dlg) { QTest::keyClick(Combo(dlg, IDC_COMBO_PARITY), Qt::Key_Return); }, IDOK,
     1},
    {"EnterOnCloseButtonPressesIt",
     [](CTavrinDlg& dlg) {
         // A focused button takes Enter for itself, so the same key that means OK elsewhere gives
         // IDCANCEL here.
         QWidget* close = dlg.GetDlgItemWidget(IDCANCEL);
         close->setFocus();
         QTest::keyClick(close, Qt::Key_Return);
     },
     IDCANCEL, 0},
};

// The case's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ends, DialogEndTest, testing::ValuesIn(kEndCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MainDialogTest, EnterInTheTxBoxStartsANewLine) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        QWidget* edit = dlg.GetDlgItemWidget(IDC_EDIT_TX);
        edit->setFocus();
        QTest::keyClicks(edit, "01");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "02");
        // The dialog is still up, so Enter went to the text box and did not press the default
        // button.
        EXPECT_TRUE(dlg.GetWidget()->isVisible());
        // TRUE takes the controls' contents into the members; FALSE, used further down, puts the
        // members out to the controls.
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"01\r\n02");
        QTest::keyClick(edit, Qt::Key_Tab); // Tab leaves the box
        EXPECT_NE(QApplication::focusWidget(), edit);
    });
}

// Taking in an edit whose text has not changed since the last exchange skips reading it;
// every way the edit or the member can change in between must still be seen.
TEST_F(MainDialogTest, TakingInTheTxBoxSeesEveryChangeSinceTheLastExchange) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        auto* edit = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX));
        ASSERT_NE(edit, nullptr);
        dlg.SetTxText(u"01 02");
        // Puts the text out and takes it straight back in, which leaves box and member equal as
        // the starting point for the changes below.
        dlg.UpdateData(FALSE);
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"01 02");

        // The member changed without being put out: the box's text wins, as it holds it.
        dlg.SetTxText(u"03 04");
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"01 02");

        // Text goes in at the cursor, so it has to stand at the end for 05 to become a second
        // line.
        edit->moveCursor(QTextCursor::End);
        edit->insertPlainText(QStringLiteral("\n05"));
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"01 02\r\n05");

        // Undo restores a text that was exchanged before, while the member now holds the longer
        // one, so the box has to be read again.
        edit->undo();
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"01 02");

        // A document put in place of the box's own.
        auto* document = new QTextDocument(QStringLiteral("06"), edit);
        // QPlainTextEdit accepts only a document with this kind of layout. The edit is the
        // document's parent and deletes it.
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
        edit->setDocument(document);
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"06");

        // Every character comes out as the box holds it: a no-break space stays inside its
        // token, and only the box's line ends become CR LF, empty lines and a last line
        // end included.
        edit->setPlainText(QString::fromStdU16String(u"41\u00A042\u2028\u00FF\n43"));
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"41\u00A042\u2028\u00FF\r\n43");
        // The lone CR also becomes a line end in the box. With 46 and a newline put in front, the
        // lines are 46, two empty ones, 44 with its tab, 45 and a last empty one, hence five CR LF
        // pairs.
        edit->setPlainText(QString::fromStdU16String(u"\n\n44\t\r45\n"));
        edit->moveCursor(QTextCursor::Start);
        edit->insertPlainText(QStringLiteral("46\n"));
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.GetTxText(), u"46\r\n\r\n\r\n44\t\r\n45\r\n");
    });
}

TEST_F(MainDialogTest, LaysOutEveryControlOfTheTemplateInDialogUnits) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        const DialogTemplate& tmpl = MainTemplate();
        QWidget* window = dlg.GetWidget();
        // Dialog units scale with the font, so the expected pixels come from the window's own
        // font: the width of the 52 letters and the height.
        const QFontMetrics metrics(window->font());
        const DialogBaseUnits base = BaseUnitsFromFont(
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
            metrics.height());
        EXPECT_EQ(window->size(),
                  QSize(DialogUnitsToPixelsX(tmpl.cx, base), DialogUnitsToPixelsY(tmpl.cy, base)));
        for (const DialogControl& control : tmpl.controls) {
            // IDC_STATIC is the common id of labels, so it does not tell one control from another
            // and cannot be used to look one up.
            if (control.id == IDC_STATIC) {
                continue;
            }
            const QRect geometry = dlg.GetDlgItemWidget(control.id)->geometry();
            EXPECT_EQ(geometry.topLeft(), QPoint(DialogUnitsToPixelsX(control.x, base),
                                                 DialogUnitsToPixelsY(control.y, base)))
                << control.id;
            // Heights are not compared: for a combo box, a template's height includes the
            // dropped-down list.
            EXPECT_EQ(geometry.width(), DialogUnitsToPixelsX(control.cx, base)) << control.id;
        }
        const QImage image = window->grab().toImage();
        // Holds at a device pixel ratio of 1; with scaling, the grabbed image would have more
        // pixels than the window's size says.
        EXPECT_EQ(image.size(), window->size());
        EXPECT_TRUE(image.save(QString::fromStdString(TestOutputDir() + "/main-dialog.png")));
    });
}

} // namespace
