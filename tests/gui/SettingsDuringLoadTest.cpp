// A selection made in a combo box while Open File loads a file stays when the load ends,
// and a running connection restarts with it as with a change at any other time.
#include "app/TavrinDlg.h"
#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/LoadWatch.h"
#include "tests/gui/PtyBridgeTest.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct LoadCase {
    const char* name;
    bool bRunning; // a connection runs during the load
};

class SettingsDuringLoadTest : public CPtyBridgeTest, public testing::WithParamInterface<LoadCase> {
protected:
    // A file whose load takes long enough for a user to reach the combo boxes.
    std::string WriteLargeFile() {
        const std::string path = m_dir.Path() + "/large.txt";
        std::string line;
        for (int i = 0; i < 256; ++i) {
            line += "a5 5a 00 ff ";
        }
        line += '\n';
        std::ofstream file(path);
        for (int i = 0; i < 4096; ++i) {
            file << line;
        }
        return path;
    }

    CTempDir m_dir;
};

TEST_P(SettingsDuringLoadTest, ASelectionMadeDuringTheLoadStays) {
    CChildProcess& bridge = AttachPty();
    const std::string path = WriteLargeFile();
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        if (GetParam().bRunning) {
            Button(dlg, IDC_BTN_START)->click();
            ASSERT_EQ(bridge.WaitForLine("config"), "config 9600 8N1") << bridge.Summary();
        }
        const std::size_t before = bridge.Lines().size();
        QComboBox* baud = Combo(dlg, IDC_COMBO_BAUD);
        CLoadWatch watch(dlg, [&] {
            baud->setFocus();
            QTest::keyClick(baud, Qt::Key_Down);
        });
        const CFileDialogAnswer answer(path);
        Button(dlg, IDC_BTN_OPENFILE)->click();
        watch.Finish();
        ASSERT_TRUE(watch.Started());
        EXPECT_EQ(baud->currentText(), "19200") << "the selection stays after the load";
        EXPECT_EQ(qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))
                      ->document()
                      ->firstBlock()
                      .text()
                      .left(12),
                  "A5 5A 00 FF ");
        if (GetParam().bRunning) {
            EXPECT_EQ(bridge.WaitForLine("config", before), "config 19200 8N1")
                << "the connection restarted with the new selection";
            EXPECT_EQ(Button(dlg, IDC_BTN_START)->text(), "Stop");
            Button(dlg, IDC_BTN_START)->click();
        }
        // The next start uses what the combo box shows.
        const std::size_t beforeStart = bridge.Lines().size();
        Button(dlg, IDC_BTN_START)->click();
        EXPECT_EQ(bridge.WaitForLine("config", beforeStart), "config 19200 8N1");
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
}

const LoadCase kLoadCases[] = {
    {"Idle", false},
    {"Running", true},
};

INSTANTIATE_TEST_SUITE_P(Connections, SettingsDuringLoadTest, testing::ValuesIn(kLoadCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
