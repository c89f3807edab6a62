#pragma once

#include "tests/support/DisplayServer.h"

#include <string>

// An X server, Xvfb, on a display number it picks itself; windows run there with Qt's xcb
// platform.
class CXServer : public CDisplayServer {
public:
    // False when Xvfb is not installed.
    static bool Available();

    // Starts the server; Display() is empty when it did not start.
    CXServer();
    const std::string& Display() const { return m_display; }

private:
    std::string m_display;
};
