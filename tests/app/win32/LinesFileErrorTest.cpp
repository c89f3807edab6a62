// Where a save fails on Windows, with the GetLastError code it failed with.
#include "tests/app/LinesFileFixture.h"

#include <windows.h>

namespace {

TEST_F(LinesFileTest, AFolderThatIsNotThereFailsAtCreating) {
    const LinesFileResult result = Save(Folder() + "/missing/rx.txt", LinesFileFormat::HexText);
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(result.step, Step::Create);
    EXPECT_EQ(result.error, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(NamesIn(Folder()).empty());
}

} // namespace
