// Record to File: every byte received from then on goes into a file, as the bytes
// themselves or as hex text with times, across Stop and Start and changes of the settings,
// until Stop Recording; a file that cannot be written ends the recording with a message
// and leaves the connection and the RX list running.
#include "tests/dialog/DialogCase.h"
#include "tests/support/FileContents.h"
#include "tests/support/FullFile.h"
#include "tests/support/RandomBytes.h"

#include "platform/StringTable.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

// The fixed columns of a record line up to its bytes: 'd' a digit, 's' a space or a digit,
// anything else itself. The date and time, the gap since the previous report, the length.
constexpr std::string_view kRecordHead = "dddd-dd-dd dd:dd:dd.dddddd ssssd.dddddd sd ";
constexpr std::size_t kTokenColumns = 31;
constexpr std::size_t kAsciiColumn = kRecordHead.size() + 3 * kTokenColumns;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The printable ASCII between the bars, or nothing when the line is not a record line: its
// head, 31 columns of "XX " or of spaces, then the bars.
std::optional<std::string> AsciiOfRecordLine(const std::string& strLine) {
    if (strLine.size() < kAsciiColumn + 2 || strLine[kAsciiColumn] != '|' ||
        strLine.back() != '|') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kRecordHead.size(); ++i) {
        const char c = strLine[i];
        const bool bDigit = c >= '0' && c <= '9';
        const bool bFits = kRecordHead[i] == 'd'   ? bDigit
                           : kRecordHead[i] == 's' ? bDigit || c == ' '
                                                   : c == kRecordHead[i];
        if (!bFits) {
            return std::nullopt;
        }
    }
    for (std::size_t i = kRecordHead.size(); i < kAsciiColumn; i += 3) {
        const std::string_view token(strLine.data() + i, 3);
        if (token != "   " && !(IsHexDigit(token[0]) && IsHexDigit(token[1]) && token[2] == ' ')) {
            return std::nullopt;
        }
    }
    std::string strAscii = strLine.substr(kAsciiColumn + 1, strLine.size() - kAsciiColumn - 2);
    if (!std::all_of(strAscii.begin(), strAscii.end(),
                     [](char c) { return c >= ' ' && c <= '~'; })) {
        return std::nullopt;
    }
    return strAscii;
}

// The bytes of a hex text with times, read back line by line; a line that does not have
// the layout fails the test.
std::vector<std::uint8_t> BytesOfHexText(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream lines(text);
    std::string strLine;
    std::string strPrevious;
    while (std::getline(lines, strLine)) {
        const std::optional<std::string> ascii = AsciiOfRecordLine(strLine);
        EXPECT_TRUE(ascii.has_value()) << "not a record line: " << strLine;
        if (!ascii) {
            continue;
        }
        const std::size_t nLength = std::stoul(strLine.substr(40, 2));
        EXPECT_EQ(ascii->size(), nLength) << strLine;
        for (std::size_t i = 0; i < nLength; ++i) {
            bytes.push_back(
                static_cast<std::uint8_t>(std::stoul(strLine.substr(43 + i * 3, 2), nullptr, 16)));
        }
        EXPECT_EQ(strLine.substr(43 + nLength * 3, (31 - nLength) * 3),
                  std::string((31 - nLength) * 3, ' '))
            << "the tokens come first, the padding after them: " << strLine;
        EXPECT_LE(strPrevious.substr(0, 26), strLine.substr(0, 26)) << "in the order read";
        strPrevious = strLine;
    }
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return bytes;
}

struct RecordCase {
    const char* name;
    const char* fileName;
    int nFilter; // the type chosen in the save dialog: 0 hex text with times, 1 raw bytes
    bool bRaw;
};

void PrintTo(const RecordCase& c, std::ostream* pOut) {
    *pOut << c.name;
}

class RecordingCase : public CDialogCase, public testing::WithParamInterface<RecordCase> {
protected:
    // Chooses Record to File and answers its save dialog with the path and the type.
    void StartRecording(const std::string& path, int nFilter) {
        m_driver.AnswerNextFileDialog(path, nFilter);
        m_driver.ChooseRxMenuItem(ID_RX_RECORD);
        ASSERT_TRUE(m_driver.FileDialogAnswered());
        ASSERT_TRUE(std::filesystem::exists(path)) << "the file is made at once";
    }

    // The far end sends the bytes onto an empty RX list, each shown before the next.
    void ReceiveAfresh(CUartEnd& farEnd, const std::vector<std::uint8_t>& bytes) {
        m_driver.Click(IDC_BTN_CLEARRX);
        Receive(farEnd, bytes);
    }

    std::vector<std::uint8_t> Recorded(const std::string& path, bool bRaw) {
        const std::string content = ReadFile(path);
        return bRaw ? std::vector<std::uint8_t>(content.begin(), content.end())
                    : BytesOfHexText(content);
    }
};

TEST_P(RecordingCase, RecordsEveryByteAcrossStopAndStart) {
    const RecordCase& c = GetParam();
    const std::string path = m_dir.Path() + "/" + c.fileName;
    const std::vector<std::uint8_t> before = RandomBytes(500, 11);
    const std::vector<std::uint8_t> first = RandomBytes(2000, 12);
    const std::vector<std::uint8_t> second = RandomBytes(1500, 13);
    const std::vector<std::uint8_t> third = RandomBytes(700, 14);
    const std::vector<std::uint8_t> after = RandomBytes(300, 15);
    CChildProcess& bridge = AttachBridge();
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        ASSERT_NO_FATAL_FAILURE(Receive(farEnd, before));
        ASSERT_NO_FATAL_FAILURE(StartRecording(path, c.nFilter));
        EXPECT_THROW(m_driver.ChooseRxMenuItem(ID_RX_RECORD), std::runtime_error)
            << "a recording runs: the menu offers to stop it instead";
        ASSERT_NO_FATAL_FAILURE(ReceiveAfresh(farEnd, first));
        // Stop and Start, and a change of the settings, which is both.
        m_driver.Click(IDC_BTN_START);
        ASSERT_EQ(m_driver.Text(IDC_BTN_START), u"Start");
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        ASSERT_NO_FATAL_FAILURE(ReceiveAfresh(farEnd, second));
        const std::size_t nLinesBefore = bridge.Lines().size();
        m_driver.ChooseComboItem(IDC_COMBO_BAUD, 2);
        ASSERT_FALSE(bridge.WaitForLine("config", nLinesBefore).empty()) << bridge.Summary();
        ASSERT_NO_FATAL_FAILURE(ReceiveAfresh(farEnd, third));
        m_driver.ChooseRxMenuItem(ID_RX_STOP_RECORDING);
        // What comes after Stop Recording stays out of the file.
        ASSERT_NO_FATAL_FAILURE(ReceiveAfresh(farEnd, after));
        EXPECT_THROW(m_driver.ChooseRxMenuItem(ID_RX_STOP_RECORDING), std::runtime_error)
            << "the menu offers Record to File again";
    });
    std::vector<std::uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), third.begin(), third.end());
    EXPECT_EQ(Recorded(path, c.bRaw), expected);
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// Close ends a recording too, with everything received in the file.
TEST_P(RecordingCase, CloseEndsTheRecording) {
    const RecordCase& c = GetParam();
    const std::string path = m_dir.Path() + "/" + c.fileName;
    const std::vector<std::uint8_t> bytes = RandomBytes(1000, 21);
    CChildProcess& bridge = AttachBridge();
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(StartRecording(path, c.nFilter));
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        ASSERT_NO_FATAL_FAILURE(Receive(farEnd, bytes));
        m_driver.Close(CDialogDriver::CloseWay::CloseButton);
    });
    EXPECT_EQ(Recorded(path, c.bRaw), bytes);
}

// With reconnecting on, a recording goes on across an unplug and the bridge's return:
// what came before and after is in the file, in order.
TEST_P(RecordingCase, GoesOnAcrossTheBridgesReturn) {
    const RecordCase& c = GetParam();
    const std::string path = m_dir.Path() + "/" + c.fileName;
    const std::vector<std::uint8_t> before = RandomBytes(900, 41);
    const std::vector<std::uint8_t> after = RandomBytes(600, 42);
    CChildProcess& bridge = AttachBridge({"--serial", "bridge0"});
    m_driver.RunModal([&] {
        m_driver.ChooseSystemMenuItem(IDM_RECONNECT);
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        ASSERT_NO_FATAL_FAILURE(StartRecording(path, c.nFilter));
        {
            CUartEnd farEnd(FarEnd(0));
            ASSERT_TRUE(farEnd.Valid());
            ASSERT_NO_FATAL_FAILURE(ReceiveAfresh(farEnd, before));
        }
        m_bridges.Detach(0);
        ASSERT_TRUE(m_driver.PumpUntil([&] { return !m_driver.IsEnabled(IDC_BTN_WRITETX); }));
        AttachBridge({"--serial", "bridge0"});
        ASSERT_TRUE(m_driver.PumpUntil([&] { return m_driver.IsEnabled(IDC_BTN_WRITETX); }));
        CUartEnd farEnd(FarEnd(1));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(ReceiveAfresh(farEnd, after));
        m_driver.ChooseRxMenuItem(ID_RX_STOP_RECORDING);
    });
    std::vector<std::uint8_t> expected = before;
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(Recorded(path, c.bRaw), expected);
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Types, RecordingCase,
                         testing::Values(RecordCase{"HexTextWithTimes", "record.txt", 0, false},
                                         RecordCase{"RawBytes", "record.bin", 1, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class RecordFailureCase : public CDialogCase {};

// A file that takes no more ends the recording with one message; the connection and the RX
// list go on, and the file holds what fitted, in order.
TEST_F(RecordFailureCase, FullFileEndsTheRecordingNotTheConnection) {
    const std::vector<std::uint8_t> bytes = RandomBytes(3000, 31);
    const std::vector<std::uint8_t> later = RandomBytes(600, 32);
    CChildProcess& bridge = AttachBridge();
    const CFullFile file(m_dir.Path());
    ASSERT_TRUE(file.Valid()) << file.Failure();
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        m_driver.AnswerNextFileDialog(file.Path(), 1);
        m_driver.ChooseRxMenuItem(ID_RX_RECORD);
        ASSERT_NO_FATAL_FAILURE(Receive(farEnd, bytes));
        ASSERT_TRUE(m_driver.PumpUntil([&] { return !m_driver.MessageTexts().empty(); }));
        // The box names the file as the save dialog gave it, then the system's reason.
        const std::u16string text = m_driver.MessageTexts().at(0);
        const std::u16string expected =
            FormatString(IDS_RECORD_WRITE_FAILED, {u"", SystemErrorText(file.WriteError())});
        const std::size_t nAfterPath = expected.find(u"\"\"") + 1;
        ASSERT_GE(text.size(), expected.size());
        EXPECT_EQ(text.substr(0, nAfterPath), expected.substr(0, nAfterPath));
        EXPECT_EQ(text.substr(text.size() - (expected.size() - nAfterPath)),
                  expected.substr(nAfterPath));
        EXPECT_EQ(m_driver.Text(IDC_BTN_START), u"Stop");
        EXPECT_TRUE(m_driver.IsEnabled(IDC_BTN_WRITETX));
        m_driver.Click(IDC_BTN_CLEARRX);
        ASSERT_NO_FATAL_FAILURE(Receive(farEnd, later)) << "the RX list goes on";
        EXPECT_THROW(m_driver.ChooseRxMenuItem(ID_RX_STOP_RECORDING), std::runtime_error)
            << "the menu offers Record to File again";
    });
    EXPECT_EQ(m_driver.MessageTexts().size(), 1u);
    if (file.Fits() > 0) {
        const std::string recorded = ReadFile(file.Path());
        EXPECT_EQ(recorded.size(), file.Fits());
        EXPECT_TRUE(recorded == std::string(bytes.begin(), bytes.begin() + file.Fits()))
            << "the bytes that fitted, in order";
    }
}

// A file that cannot be made records nothing and says so; the menu still offers to record.
TEST_F(RecordFailureCase, FileThatCannotBeMadeIsTold) {
    const std::string folder = m_dir.Path() + "/gone";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/record.txt";
    m_driver.RunModal([&] {
        // The folder goes between the choice and the recording.
        m_driver.AnswerNextFileDialog(path, 0, [&] { std::filesystem::remove(folder); });
        EXPECT_NO_THROW(m_driver.ChooseRxMenuItem(ID_RX_RECORD));
        ASSERT_TRUE(m_driver.PumpUntil([&] { return !m_driver.MessageTexts().empty(); }));
        const std::u16string text = m_driver.MessageTexts().at(0);
        const std::u16string expectedStart = u"Failed to record RX to \"";
        EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
        EXPECT_NE(text.find(u"the file cannot be created"), std::u16string::npos) << "why";
        m_driver.AnswerNextFileDialog("", 0);
        EXPECT_NO_THROW(m_driver.ChooseRxMenuItem(ID_RX_RECORD));
    });
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(m_driver.MessageTexts().size(), 1u);
}

} // namespace
