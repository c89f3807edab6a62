/*
 * Checks the window's system menu, its About box and the colours of its texts. A modal box holds
 * up the code that opened it, so each test that expects one creates a CAboutAnswer first; its
 * timer fires inside the box's event loop, collects what the box shows and closes it. The test
 * then compares the collected fields. What has to be seen of the main window is read inside the
 * RunDialog callback, while the dialog is still running.
 */
#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/support/PtyEnd.h"

#include "platform/WinApp.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QColor kBlue(0, 0, 255);

// Answers the About box when it opens: notes its caption, texts and default button, then
// closes it with Escape. While open, runs whileOpen.
class CAboutAnswer {
public:
    explicit CAboutAnswer(std::function<void()> whileOpen = {})
        : m_whileOpen(std::move(whileOpen)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            // Another modal window, or none, leaves the timer running, so the search goes on at
            // the next tick.
            if (box == nullptr || box->windowTitle() != "About Tavrin") {
                return;
            }
            // Stopped because whileOpen may run the event loop: a further tick would find the same
            // box and count it twice.
            m_timer.stop();
            ++m_opened;
            for (auto* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    m_texts << label->text();
                    // One blue label is enough to set this, and later labels can't clear it.
                    m_blueText =
                        m_blueText || label->palette().color(QPalette::WindowText) == kBlue;
                }
                // Outside the text check, since a label that shows a picture has no text.
                m_hasIcon = m_hasIcon || !label->pixmap().isNull();
            }
            for (auto* button : box->findChildren<QPushButton*>()) {
                m_defaultButton = button->isDefault() ? button->text() : m_defaultButton;
            }
            box->grab().save(QString::fromStdString(TestOutputDir() + "/about-box.png"));
            if (m_whileOpen) {
                m_whileOpen();
            }
            // Comes after whileOpen, which therefore runs with the box still open. The restarted
            // timer catches a second box too, so an unexpected one shows up as a count above 1.
            QTest::keyClick(box, Qt::Key_Escape);
            m_timer.start(20);
        });
        m_timer.start(20);
    }

    int m_opened = 0;
    QStringList m_texts;
    QString m_defaultButton;
    bool m_hasIcon = false;
    bool m_blueText = false;

private:
    std::function<void()> m_whileOpen;
    QTimer m_timer;
};

struct SysCommandCase {
    const char* name;
    UINT command;
    int aboutOpened;
    bool dialogEnds;
};

class SysCommandTest : public testing::TestWithParam<SysCommandCase> {
protected:
    CVirtualBridges m_bridges;
};

TEST_P(SysCommandTest, AboutForBitsFourToFifteenReadingOne) {
    CTavrinDlg dlg;
    CAboutAnswer about;
    bool stillOpen = false;
    const long long result = RunDialog(dlg, [&] {
        dlg.SendMessage(WM_SYSCOMMAND, GetParam().command, 0);
        // Read inside the callback: once RunDialog has returned, the window no longer tells
        // whether the command closed it.
        stillOpen = dlg.GetWidget()->isVisible();
    });
    EXPECT_EQ(about.m_opened, GetParam().aboutOpened);
    EXPECT_EQ(stillOpen, !GetParam().dialogEnds);
    if (GetParam().dialogEnds) {
        EXPECT_EQ(result, IDCANCEL);
    }
}

// Bits 4 to 15 decide: 0x001F and 0x70010 both leave 0x0010 there and open the box, while 0x0020
// leaves 2 and doesn't.
const SysCommandCase kSysCommandCases[] = {
    {"About", 0x0010, 1, false},
    {"AboutWithLowBitsSet", 0x001F, 1, false},
    {"AboutWithHighBitsSet", 0x70010, 1, false},
    {"NextCommandIsNotAbout", 0x0020, 0, false},
    {"CloseGoesToTheDefaultProcessing", SC_CLOSE, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Commands, SysCommandTest, testing::ValuesIn(kSysCommandCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

using WindowDetailsTest = CPtyBridgeTest;

TEST_F(WindowDetailsTest, AltSpaceOpensTheSystemMenuWithTheAboutItem) {
    CTavrinDlg dlg;
    CAboutAnswer about;
    QStringList items;
    RunDialog(dlg, [&] {
        // Queued before the key press, so it is already pending if the press returns only when the
        // menu closes.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failed assertion leaves just this lambda; the checks after RunDialog still run and
            // find items empty.
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                items << (action->isSeparator() ? "-" : action->text());
            }
            // About is expected last in the menu. Triggering an action from code doesn't close its
            // menu, hence the explicit close.
            menu->actions().last()->trigger();
            menu->close();
        });
        QTest::keyClick(dlg.GetDlgItemWidget(IDCANCEL), Qt::Key_Space, Qt::AltModifier);
        PumpUntil([&] { return about.m_opened > 0; });
    });
    EXPECT_EQ(items, QStringList({"&Close", "-", "Reconnect When the Bridge Returns", "-",
                                  "&About Tavrin..."}));
    EXPECT_EQ(about.m_opened, 1);
    EXPECT_EQ(about.m_texts, QStringList({"Tavrin, Version 1.0"}));
    EXPECT_EQ(about.m_defaultButton, "OK");
    EXPECT_TRUE(about.m_hasIcon);
    EXPECT_FALSE(about.m_blueText) << "the About box keeps the system's colours";
}

TEST_F(WindowDetailsTest, ReceivedDataKeepsFlowingWhileTheAboutBoxIsOpen) {
    CChildProcess& bridge = AttachPty();
    CTavrinDlg dlg;
    std::u16string lineSeenWhileOpen;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        // The configuration line shows that the start has reached the bridge before any bytes are
        // written to it.
        ASSERT_FALSE(bridge.WaitForLine("config").empty());
        CPtyEnd far(m_linkPaths[0]);
        CAboutAnswer about([&] {
            far.Write({0x12, 0x34});
            // Pumps events from within the box's own loop; the line is copied out so that it can
            // be compared after the dialog has ended.
            PumpUntil([&] {
                RxList(dlg).GetText(0, lineSeenWhileOpen);
                return !lineSeenWhileOpen.empty();
            });
        });
        dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        EXPECT_EQ(about.m_opened, 1);
    });
    EXPECT_EQ(lineSeenWhileOpen, u"12 34 ");
}

TEST_F(WindowDetailsTest, LabelsTxTextAndRxLinesAreBlueButtonsAreNot) {
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        QWidget* window = dlg.GetWidget();
        int blueLabels = 0;
        for (auto* label : window->findChildren<QLabel*>()) {
            blueLabels += label->palette().color(QPalette::WindowText) == kBlue ? 1 : 0;
        }
        // An exact count, so a label that loses the colour fails the test, and so does an
        // additional blue one.
        EXPECT_EQ(blueLabels, 6);
        EXPECT_EQ(dlg.GetDlgItemWidget(IDC_EDIT_TX)->palette().color(QPalette::Text), kBlue);
        EXPECT_EQ(dlg.GetDlgItemWidget(IDC_LIST_RX)->palette().color(QPalette::Text), kBlue);
        for (auto* button : window->findChildren<QPushButton*>()) {
            EXPECT_NE(button->palette().color(QPalette::ButtonText), kBlue)
                << button->text().toStdString();
        }
        EXPECT_FALSE(window->windowIcon().isNull());
        EXPECT_EQ(dlg.OnQueryDragIcon(), AfxGetApp()->LoadIcon(IDR_MAINFRAME));
    });
}

} // namespace
