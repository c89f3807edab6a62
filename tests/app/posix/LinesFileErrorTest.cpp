// Where a save fails on Linux, with the errno value it failed with.
#include "tests/app/LinesFileFixture.h"
#include "tests/support/TestFiles.h"

#include <cerrno>

const int kFolderNotThereError = ENOENT;

namespace {

TEST_F(LinesFileTest, AFailedWriteLeavesTheOldFileAndNoPart) {
    for (int i = 0; i < 50000; ++i) { // several megabytes of text
        m_store.Append(kFullLine);
    }
    const std::string path = Folder() + "/rx.txt";
    std::ofstream(path) << "old";
    LinesFileResult result;
    {
        const CFileSizeLimit limit(1 << 20);
        result = Save(path, LinesFileFormat::HexText);
    }
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.step, Step::Write);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(NamesIn(Folder()), std::vector<std::string>{"rx.txt"});
}

} // namespace
