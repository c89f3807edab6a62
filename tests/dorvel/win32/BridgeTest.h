#pragma once

#include "tests/dorvel/DropLines.h"
#include "tests/dorvel/HandleText.h"
#include "tests/dorvel/TrackedHandles.h"
#include "tests/dorvel/win32/DorvelExports.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A private folder of virtual bridges that the library is pointed at (DORVEL_VIRTUAL_DIR
// in this process and its children), and virtual-bridge.exe processes attached in it.
// Handles opened through Track() are closed at the end, then the bridges are stopped.
class CBridgeTest : public testing::Test {
protected:
    CBridgeTest();
    ~CBridgeTest() override;

    // Starts virtual-bridge.exe with "--serial NAME" (with none when strName is empty: a
    // made-up name) and the arguments; throws unless it reports "attached".
    CChildProcess& Attach(const std::string& strName,
                          std::vector<std::string> vArgs = {"--loopback"});
    CChildProcess& Bridge(const std::string& strName) { return *m_mapBridges.at(strName); }
    // Unplugs the bridge: its standard input closes and it ends; returns its exit code.
    int Detach(const std::string& strName);
    // Whether the bridge named strName prints a line that starts with strLine, soon.
    bool BridgeSays(const std::string& strName, const std::string& strLine) {
        return !Bridge(strName).WaitForLine(strLine).empty();
    }
    std::string Dir() const;

    // The application's start walk: opens and closes the bridges before the one at
    // nPosition, and returns that one open (tracked).
    void* OpenAt(int nPosition);
    void* Track(void* hHandle) { return m_handles.Track(hHandle); }
    // For the cases of the HID walk: the walk takes the machine's HID devices again.
    void WalkRealBridgesToo();
    // The drops the bridge named strName has told so far, by handle, once they reach
    // nExpected in all, or after a while.
    Drops DropsTold(const std::string& strName, std::uint64_t nExpected);
    // Closes a tracked handle before the end; returns what CloseHIDDevice returned.
    int Close(void* hHandle) { return m_handles.Close(hHandle); }

    const DorvelExports& m_api;

private:
    CTempDir m_dir;
    std::map<std::string, std::unique_ptr<CChildProcess>> m_mapBridges;
    TTrackedHandles<decltype(DorvelExports::pfnCloseHIDDevice)> m_handles;
};
