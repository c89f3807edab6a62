#include "tests/support/XServer.h"

#include <chrono>

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
}

bool CXServer::Available() {
    return Installed(kXvfb);
}

CXServer::CXServer() {
    if (!Available()) {
        return;
    }
    // -displayfd writes the number of the first free display once the server takes
    // connections; the screen is larger than the dialog, as the offscreen one is.
    CChildProcess& server = Run(
        kXvfb, {"-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"});
    const std::string number = server.WaitForLine("", 0, std::chrono::seconds(30));
    if (!number.empty()) {
        m_display = ":" + number;
        SetClientEnvironment({{"DISPLAY", m_display}, {"QT_QPA_PLATFORM", "xcb"}});
    }
}
