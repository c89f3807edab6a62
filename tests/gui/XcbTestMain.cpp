#include "tests/support/XServer.h"

#include "platform/WinApp.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// Tests of what windows show on a real display server: Xvfb of their own, Qt's xcb platform.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const CXServer server;
    if (server.Display().empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A session bus that is not there. Without an address, libdbus would start one through
    // the X server for Qt's accessibility, and keep what it read from it to the end.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    QApplication application(argc, argv);
    CWinApp app;
    return RUN_ALL_TESTS();
}
