#include "tests/support/XServer.h"

#include <chrono>
#include <unistd.h>

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
}

bool CXServer::Available() {
    return ::access(kXvfb, X_OK) == 0;
}

CXServer::CXServer() {
    if (!Available()) {
        return;
    }
    // -displayfd writes the number of the first free display once the server takes
    // connections; the screen is larger than the dialog, as the offscreen one is.
    m_pServer = std::make_unique<CChildProcess>(
        kXvfb, std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1600x1200x24",
                                        "-nolisten", "tcp", "-noreset"});
    const std::string number = m_pServer->WaitForLine("", 0, std::chrono::seconds(30));
    if (!number.empty()) {
        m_display = ":" + number;
    }
}
