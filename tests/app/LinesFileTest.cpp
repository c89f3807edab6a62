/*
 * Saves a small line store to a temporary folder as hex text or raw bytes, then compares the
 * result, the file's bytes and the folder's listing with what is expected. The store starts with
 * two packed lines of 32 bytes and a short third line, 7E 0A, and some tests change it before
 * saving. The folder listings show that a failed or stopped save leaves no partial file behind.
 */
#include "tests/app/LinesFileFixture.h"

namespace {

TEST_F(LinesFileTest, HexTextHoldsTheLinesAsShownEachEndedByALineFeed) {
    const std::string path = Folder() + "/rx.txt";
    EXPECT_EQ(Save(path, LinesFileFormat::HexText).status, Status::Saved);
    const std::string line = "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                             "F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E FF \n";
    EXPECT_EQ(FileBytes(path), line + line + "7E 0A \n");
    EXPECT_EQ(m_linesDone.load(), 3u);
    EXPECT_EQ(NamesIn(Folder()), std::vector<std::string>{"rx.txt"});
}

TEST_F(LinesFileTest, BinaryHoldsTheBytesThemselves) {
    const std::string path = Folder() + "/rx.bin";
    EXPECT_EQ(Save(path, LinesFileFormat::Binary).status, Status::Saved);
    // The explicit length is needed because the first byte is zero, where a string built from the
    // bare literal would end.
    const std::string line("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                           "\xF0\xE1\xD2\xC3\xB4\xA5\x96\x87\x78\x69\x5A\x4B\x3C\x2D\x1E\xFF",
                           32);
    EXPECT_EQ(FileBytes(path), line + line + "\x7E\x0A");
}

TEST_F(LinesFileTest, AnEmptyLastLineIsAnEmptyTextLineAndNoBytes) {
    // Index 2 is the short line. The empty line replacing it parses as zero tokens, not as a
    // failure, so binary gets 64 bytes.
    m_store.Erase(2);
    m_store.Append(u"");
    EXPECT_EQ(Save(Folder() + "/rx.txt", LinesFileFormat::HexText).status, Status::Saved);
    // Each full line takes 32 * 3 characters and a line feed, so the third starts at 194.
    EXPECT_EQ(FileBytes(Folder() + "/rx.txt").substr(96 * 2 + 2), "\n");
    EXPECT_EQ(Save(Folder() + "/rx.bin", LinesFileFormat::Binary).status, Status::Saved);
    EXPECT_EQ(FileBytes(Folder() + "/rx.bin").size(), 64u);
}

TEST_F(LinesFileTest, ReplacesAFileThatWasThere) {
    const std::string path = Folder() + "/rx.bin";
    std::ofstream(path) << "an older capture, longer than the new one..........................";
    EXPECT_EQ(Save(path, LinesFileFormat::Binary).status, Status::Saved);
    // 32 + 32 + 2 bytes: nothing of the old text remains behind the new.
    EXPECT_EQ(FileBytes(path).size(), 66u);
}

TEST_F(LinesFileTest, ANameThatIsAFolderFailsAtRenamingAndLeavesNothing) {
    const std::string path = Folder() + "/taken";
    std::filesystem::create_directory(path);
    std::ofstream(path + "/inside") << "x";
    const LinesFileResult result = Save(path, LinesFileFormat::HexText);
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.step, Step::Rename);
    EXPECT_EQ(NamesIn(Folder()), std::vector<std::string>{"taken"});
    EXPECT_EQ(NamesIn(path), std::vector<std::string>{"inside"});
}

TEST_F(LinesFileTest, AFolderThatIsNotThereFailsAtCreating) {
    const LinesFileResult result = Save(Folder() + "/missing/rx.txt", LinesFileFormat::HexText);
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.step, Step::Create);
    EXPECT_EQ(result.error, kFolderNotThereError);
    EXPECT_TRUE(NamesIn(Folder()).empty());
}

TEST_F(LinesFileTest, AStoppedSaveLeavesNoFile) {
    // The stop is requested before the save starts, so no timing is involved.
    m_stop.request_stop();
    EXPECT_EQ(Save(Folder() + "/rx.txt", LinesFileFormat::HexText).status, Status::Stopped);
    EXPECT_TRUE(NamesIn(Folder()).empty());
}

TEST_F(LinesFileTest, OtherTextIsWrittenAsUtf8) {
    m_store.Clear();
    m_store.Append(u"\u00E9 \u20AC");
    EXPECT_EQ(Save(Folder() + "/rx.txt", LinesFileFormat::HexText).status, Status::Saved);
    EXPECT_EQ(FileBytes(Folder() + "/rx.txt"), "\xC3\xA9 \xE2\x82\xAC\n");
}

} // namespace
