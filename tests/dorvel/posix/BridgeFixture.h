#pragma once

#include "tests/dorvel/DropLines.h"
#include "tests/dorvel/HandleText.h"
#include "tests/dorvel/TrackedHandles.h"
#include "tests/dorvel/posix/DorvelApi.h"
#include "tests/dorvel/posix/EnvironmentGuard.h"
#include "tests/dorvel/posix/InProcessBridge.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A private folder of virtual bridges that the library is pointed at, and bridges run
// in-process in it. Handles opened through Track() are closed at the end.
class CBridgeFixture : public testing::Test {
protected:
    CBridgeFixture();
    ~CBridgeFixture() override;

    const std::string& Dir() const { return m_dir.Path(); }
    CInProcessBridge& AddBridge(EUartKind eUart = EUartKind::Loopback,
                                const std::string& strName = "", VirtualBridgeTiming timing = {});
    // A loopback bridge named strName, which is also its serial number; a made-up name (and
    // no serial number) when it is empty.
    CInProcessBridge& Attach(const std::string& strName) {
        return AddBridge(EUartKind::Loopback, strName);
    }
    // Unplugs the bridge named strName.
    void Detach(const std::string& strName) { Bridge(strName).Unplug(); }
    // Whether the bridge named strName logs strLine, soon; the lines before it are passed.
    bool BridgeSays(const std::string& strName, const std::string& strLine) {
        return Bridge(strName).WaitForEvent(strLine);
    }
    CInProcessBridge& Bridge(const std::string& strName);
    // Opens one more handle on the bridge at position n of the walk.
    void* OpenAt(int nPosition);
    void* Track(void* hHandle) { return m_handles.Track(hHandle); }
    // The drops the bridge named strName tells, by handle (the lines are taken), once they
    // reach nExpected in all, or when no line has come for quiet.
    Drops DropsTold(const std::string& strName, std::uint64_t nExpected,
                    std::chrono::milliseconds quiet = std::chrono::seconds(1));
    // Closes a tracked handle before the end; returns what CloseHIDDevice returned.
    int Close(void* hHandle) { return m_handles.Close(hHandle); }

    const BridgeEntryPoints& m_api;

private:
    CTempDir m_dir;
    CEnvironmentGuard m_env;
    std::vector<std::unique_ptr<CInProcessBridge>> m_vBridges;
    TTrackedHandles<PFN_CloseHIDDevice> m_handles;
};
