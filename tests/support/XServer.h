#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>

// An X server of a test's or the bench's own, Xvfb, on a display number it picks itself, so
// that windows run on a real display server with Qt's xcb platform. It goes with the object.
class CXServer {
public:
    // False when Xvfb is not installed.
    static bool Available();

    // Starts the server; Display() is empty when it did not start.
    CXServer();
    const std::string& Display() const { return m_display; }

private:
    std::unique_ptr<CChildProcess> m_pServer;
    std::string m_display;
};
