/*
 * Saves a small list of lines into a temporary folder through SaveLinesFile and checks the
 * reported result, the bytes on disk and the names left in the folder. The fixture fills the
 * store, and each test may change it before it calls Save, which works on a snapshot taken at that
 * moment. The failure tests provoke an error at creating, writing and renaming in turn, and expect
 * the matching step. They also check that an existing file survives and that no partial file stays
 * behind.
 */
#include "platform/LinesFile.h"
#include "platform/rxlist/LineStore.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Status = LinesFileResult::Status;
using Step = LinesFileResult::Step;

// 32 tokens of 3 characters, so 96 characters as text and 32 bytes in binary form.
const std::u16string kFullLine = u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                                 u"F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E FF ";

// Turns each char into one UTF-16 unit, which is right for ASCII paths only; it does not decode
// UTF-8.
std::u16string U16(const std::string& text) {
    return {text.begin(), text.end()};
}

// The RX list after 66 bytes: two completed lines, a tail of two tokens.
class LinesFileTest : public testing::Test {
protected:
    LinesFileTest() {
        m_store.Append(kFullLine);
        m_store.Append(kFullLine);
        m_store.Append(u"7E 0A ");
    }

    // Takes a new snapshot on each call, so a test can change m_store between two saves. The line
    // counter and the stop source are shared by all calls within one test.
    LinesFileResult Save(const std::string& path, LinesFileFormat format) {
        return SaveLinesFile(m_store.Snapshot(), U16(path), format, m_linesDone,
                             m_stop.get_token());
    }

    CLineStore m_store;
    CTempDir m_dir;
    std::atomic<std::size_t> m_linesDone{0};
    // A stop request cannot be taken back, so after request_stop every further Save in the same
    // test gets a stopped token.
    std::stop_source m_stop;
};

TEST_F(LinesFileTest, HexTextHoldsTheLinesAsShownEachEndedByALineFeed) {
    const std::string path = m_dir.Path() + "/rx.txt";
    EXPECT_EQ(Save(path, LinesFileFormat::HexText).status, Status::Saved);
    const std::string line = "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                             "F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E FF \n";
    EXPECT_EQ(ReadFile(path), line + line + "7E 0A \n");
    // The unfinished last line counts as well: two full lines and the tail.
    EXPECT_EQ(m_linesDone.load(), 3u);
    // The file itself must be the only entry, so a leftover from writing under another name would
    // fail here.
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"rx.txt"});
}

TEST_F(LinesFileTest, BinaryHoldsTheBytesThemselves) {
    const std::string path = m_dir.Path() + "/rx.bin";
    EXPECT_EQ(Save(path, LinesFileFormat::Binary).status, Status::Saved);
    // The length is given because the first byte is zero, at which a string built from the bare
    // literal would end.
    const std::string line("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                           "\xF0\xE1\xD2\xC3\xB4\xA5\x96\x87\x78\x69\x5A\x4B\x3C\x2D\x1E\xFF",
                           32);
    EXPECT_EQ(ReadFile(path), line + line + "\x7E\x0A");
}

TEST_F(LinesFileTest, AnEmptyLastLineIsAnEmptyTextLineAndNoBytes) {
    m_store.Erase(2);
    m_store.Append(u"");
    EXPECT_EQ(Save(m_dir.Path() + "/rx.txt", LinesFileFormat::HexText).status, Status::Saved);
    // Skips two full lines of 96 characters with their line feeds, 194 in all; the empty line adds
    // nothing but its own line feed.
    EXPECT_EQ(ReadFile(m_dir.Path() + "/rx.txt").substr(96 * 2 + 2), "\n");
    EXPECT_EQ(Save(m_dir.Path() + "/rx.bin", LinesFileFormat::Binary).status, Status::Saved);
    EXPECT_EQ(ReadFile(m_dir.Path() + "/rx.bin").size(), 64u);
}

TEST_F(LinesFileTest, ReplacesAFileThatWasThere) {
    const std::string path = m_dir.Path() + "/rx.bin";
    // The temporary stream closes at the end of the statement, so the old content is in the file
    // before the save begins. Being longer than the new content, it would show through if it were
    // only overwritten from the start.
    std::ofstream(path) << "an older capture, longer than the new one..........................";
    EXPECT_EQ(Save(path, LinesFileFormat::Binary).status, Status::Saved);
    EXPECT_EQ(ReadFile(path).size(), 66u);
}

TEST_F(LinesFileTest, AFolderThatIsNotThereFailsAtCreating) {
    const LinesFileResult result = Save(m_dir.Path() + "/missing/rx.txt", LinesFileFormat::HexText);
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.step, Step::Create);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(FolderEntries(m_dir.Path()).empty());
}

TEST_F(LinesFileTest, ANameThatIsAFolderFailsAtRenamingAndLeavesNothing) {
    const std::string path = m_dir.Path() + "/taken";
    std::filesystem::create_directory(path);
    // Gives the folder an entry, so the test can also see that the failed save left its content
    // alone.
    std::ofstream(path + "/inside") << "x";
    const LinesFileResult result = Save(path, LinesFileFormat::HexText);
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.step, Step::Rename);
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(FolderEntries(path), std::vector<std::string>{"inside"});
}

TEST_F(LinesFileTest, AFailedWriteLeavesTheOldFileAndNoPart) {
    // Each line takes 97 bytes with its line feed, about 4.85 million in all, well above the limit
    // of 1 << 20 = 1048576 bytes set below.
    for (int i = 0; i < 50000; ++i) { // several megabytes of text
        m_store.Append(kFullLine);
    }
    const std::string path = m_dir.Path() + "/rx.txt";
    std::ofstream(path) << "old";
    LinesFileResult result;
    {
        // Kept in a block of its own so that the limit object is gone before the checks; the
        // result is declared outside to outlive it.
        const CFileSizeLimit limit(1 << 20);
        result = Save(path, LinesFileFormat::HexText);
    }
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.step, Step::Write);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"rx.txt"});
}

TEST_F(LinesFileTest, AStoppedSaveLeavesNoFile) {
    // Requested before the save starts, so the outcome does not depend on timing.
    m_stop.request_stop();
    EXPECT_EQ(Save(m_dir.Path() + "/rx.txt", LinesFileFormat::HexText).status, Status::Stopped);
    EXPECT_TRUE(FolderEntries(m_dir.Path()).empty());
}

TEST_F(LinesFileTest, OtherTextIsWrittenAsUtf8) {
    m_store.Clear();
    // This line is not made of hexadecimal tokens, so its characters are encoded: U+00E9 takes two
    // bytes and U+20AC three.
    m_store.Append(u"\u00E9 \u20AC");
    EXPECT_EQ(Save(m_dir.Path() + "/rx.txt", LinesFileFormat::HexText).status, Status::Saved);
    EXPECT_EQ(ReadFile(m_dir.Path() + "/rx.txt"), "\xC3\xA9 \xE2\x82\xAC\n");
}

} // namespace
