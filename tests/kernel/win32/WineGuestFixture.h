#pragma once

#include "tests/dorvel/win32/DorvelExports.h"
#include "tests/kernel/CaseBytes.h"
#include "tests/kernel/TrackedHandles.h"
#include "tests/kernel/win32/GuestBridges.h"

#include "platform/ReportIo.h"
#include "transfer/ReportWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <span>
#include <vector>

// uhid bridges in the guest for one test, as Wine's HID stack shows them to Dorvel.dll, and
// the handles it opened through the library. At the end the handles still open are closed,
// the bridges unplugged, and the fixture waits until the library's walk finds none.
class CWineGuestFixture : public testing::Test {
protected:
    CWineGuestFixture();
    ~CWineGuestFixture() override;

    // Attaches one more bridge and waits until a refresh's walk finds it.
    std::size_t Plug();
    // Unplugs it and waits until the walk no longer finds it.
    void Unplug(std::size_t nIndex);

    void* Track(void* hHandle) { return m_handles.Track(hHandle); }
    std::int32_t Close(void* hHandle) { return m_handles.Close(hHandle); }
    void* OpenAt(int nPosition, std::int32_t nFirstFlag = 1) {
        return m_handles.OpenAt(nPosition, nFirstFlag);
    }
    // Which plugged bridge, by its index, the handle is open on, by its serial number; -1
    // for none.
    int BridgeOf(void* hHandle) const;
    // The bridges a refresh's walk reaches, by index, in its order.
    std::vector<int> RefreshWalk(std::int32_t nFirstFlag = 1);

    const DorvelExports& m_api;
    CGuestBridges m_bridges;

private:
    CTrackedHandles<DorvelExports> m_handles{m_api, kVendor, kProduct};
};

// One input report through the application's ReadReport.
ReportReadResult ReadReportWithin(HANDLE hHandle, DataReport& report,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The reports written as Write TX writes them: one after the other on the writer's thread.
// The writer's status once it has ended.
CReportWriter::Status WriteReports(HANDLE hHandle, std::span<const DataReport> reports);

// The writer's status by its name, in a failed expectation.
void PrintTo(CReportWriter::Status eStatus, std::ostream* pOut);

// The reports of a bridge, each as the device got it: the 32 bytes after the identifier.
std::vector<ByteVector> AsTheDeviceGetsThem(std::span<const DataReport> reports);

// How long Wine may take to show a bridge plugged or unplugged: udevd tells winebus, which
// makes or removes the device in hidclass, and SetupAPI lists it.
inline constexpr std::chrono::milliseconds kWineSeesTimeout{15000};
