// The RX list's context menu: Copy All puts every line on the clipboard, Save RX As writes
// what was received to a file, as hex text or as the bytes themselves.
#include "tests/dialog/DialogCase.h"
#include "tests/support/ExpectedRx.h"
#include "tests/support/FileContents.h"
#include "tests/support/RandomBytes.h"

#include <filesystem>

namespace {

class RxExportCase : public CDialogCase {
protected:
    // Receives the bytes on a connection, then runs steps.
    void RunReceived(const std::vector<std::uint8_t>& bytes, const std::function<void()>& steps) {
        CChildProcess& bridge = AttachBridge();
        m_driver.RunModal([&] {
            CUartEnd farEnd(FarEnd(0));
            ASSERT_TRUE(farEnd.Valid());
            ASSERT_NO_FATAL_FAILURE(Start(bridge));
            ASSERT_NO_FATAL_FAILURE(Receive(farEnd, bytes));
            steps();
        });
    }
};

TEST_F(RxExportCase, CopyAllTakesEveryLine) {
    const std::vector<std::uint8_t> bytes = RandomBytes(1000, 2);
    RunReceived(bytes, [&] {
        m_driver.ChooseRxMenuItem(ID_RX_COPY_ALL);
        const std::string expected = ExpectedRxText(bytes);
        EXPECT_TRUE(m_driver.PumpUntil([&] {
            return m_driver.ClipboardText() == std::u16string(expected.begin(), expected.end());
        })) << "the clipboard holds every line, each ended by a line feed";
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

struct SaveCase {
    const char* name;
    const char* fileName;
    int nFilter; // the type of file chosen in the dialog; -1 leaves the first, the default
    bool bBinary;
};

// Names the case in test listings.
void PrintTo(const SaveCase& saveCase, std::ostream* pOut) {
    *pOut << saveCase.name;
}

class RxSaveCase : public RxExportCase, public testing::WithParamInterface<SaveCase> {};

TEST_P(RxSaveCase, SavesEverythingReceived) {
    const SaveCase& c = GetParam();
    const std::string folder = m_dir.Path() + "/saved";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/" + c.fileName;
    const std::vector<std::uint8_t> bytes = RandomBytes(3000, 3);
    RunReceived(bytes, [&] {
        m_driver.AnswerNextFileDialog(path, c.nFilter);
        m_driver.ChooseRxMenuItem(ID_RX_SAVE_AS);
        EXPECT_TRUE(m_driver.FileDialogAnswered());
        ASSERT_TRUE(m_driver.PumpUntil([&] { return std::filesystem::exists(path); }));
        // The save is written to a file of its own and renamed when complete.
        ASSERT_TRUE(m_driver.PumpUntil([&] { return FolderEntries(folder).size() == 1; }));
        EXPECT_EQ(ReadFile(path),
                  c.bBinary ? std::string(bytes.begin(), bytes.end()) : ExpectedRxText(bytes));
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{c.fileName})
            << "no temporary file is left";
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Types, RxSaveCase,
                         testing::Values(SaveCase{"HexTextByDefault", "rx.txt", -1, false},
                                         SaveCase{"HexText", "rx.txt", 0, false},
                                         SaveCase{"Binary", "rx.bin", 1, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
