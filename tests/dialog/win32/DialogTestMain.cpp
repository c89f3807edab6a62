#include "platform/WinApp.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

// The dialog's cases run the real dialog in this process, on Wine's null graphics driver
// when no X server is named, with the common controls registered as the program has them.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp app; // the dialogs load their icon through the application object
    return RUN_ALL_TESTS();
}
