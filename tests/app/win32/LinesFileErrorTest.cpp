// Where a save fails on Windows, with the GetLastError code it failed with.
#include "tests/app/LinesFileFixture.h"

#include <windows.h>

const int kFolderNotThereError = ERROR_PATH_NOT_FOUND;
