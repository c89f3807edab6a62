#pragma once

#include "tests/gui/GuiTestSupport.h"

#include <functional>
#include <string>
#include <vector>

class CBenchDlg;
class CTavrinDlg;

// Baud rates by their place in the dialog's list.
inline constexpr int kBaud9600 = 0;
inline constexpr int kBaud115200 = 4;

// Virtual bridges, each a process of its own so that its processor time is not Tavrin's,
// attached one at a time in a private folder, and the main dialog connected to them.
class CBenchRig {
public:
    // Attaches a bridge whose UART is a pseudo-terminal, in place of the one attached before:
    // paced like a real bridge, or flooding its handles as fast as it can; returns the path
    // of the terminal's far end.
    std::string AttachPty(bool paced);
    // Attaches a bridge that sends back every byte, flooding, in place of the one before.
    void AttachLoopback();
    // The same, sending its input reports at a real bridge's rate, one a millisecond.
    void AttachLoopbackAtBridgeRate();
    CChildProcess& Bridge() { return m_bridges.Bridge(m_count - 1); }

    // Runs a new main dialog, starts a connection to the bridge at the baud rate, waits
    // until the bridge has taken its settings, calls steps, and stops the connection if
    // still running. False, with the reason on stderr, when the connection did not start.
    bool RunConnected(int baudIndex, const std::function<void(CBenchDlg&)>& steps);

    // Milliseconds from the click on Stop until its handler has returned: the reader gone
    // and the bridge's handles closed. NaN when the connection did not stop.
    static double TimeStop(CTavrinDlg& dlg);

private:
    void DetachLast();

    CVirtualBridges m_bridges;
    CTempDir m_links;
    std::size_t m_count = 0;
};
