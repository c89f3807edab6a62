#include "tests/support/PooledThreads.h"
#include "tests/support/TempDir.h"

#include "platform/WinApp.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

// GUI tests run the real dialogs on Qt's offscreen platform, on a screen larger than the
// main dialog.
int main(int argc, char** argv) {
    AwaitPooledThreadsAtExit();
    testing::InitGoogleTest(&argc, argv);
    CTempDir configDir;
    const std::string config = configDir.Path() + "/screens.json";
    std::ofstream(config) << R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1600,)"
                             R"( "height": 1200, "logicalDpiX": 96, "logicalDpiY": 96}]})";
    if (std::getenv("TAVRIN_TEST_ON_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    CWinApp app; // the dialogs load their icon through the application object
    return RUN_ALL_TESTS();
}
