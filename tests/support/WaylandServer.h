#pragma once

#include "tests/support/DisplayServer.h"
#include "tests/support/TempDir.h"

// A Wayland compositor, weston on its headless backend, listening in a runtime folder of
// its own; windows run there with Qt's wayland platform. It has no seat: no keyboard or
// pointer, so nothing that opens a pop-up can run there (Qt 6.4 crashes in
// QComboBox::showPopup without a seat).
class CWaylandServer : public CDisplayServer {
public:
    // False when weston is not installed.
    static bool Available();

    // Starts the compositor; Started() is false when it did not start, and its log is
    // then on stderr.
    CWaylandServer();
    // The compositor ends before its folder goes.
    ~CWaylandServer() override { Stop(); }
    CWaylandServer(const CWaylandServer&) = delete;
    CWaylandServer& operator=(const CWaylandServer&) = delete;

private:
    // XDG_RUNTIME_DIR for the compositor and its clients: created with mode 0700, as
    // libwayland and Qt require.
    CTempDir m_runtimeDir;
};
