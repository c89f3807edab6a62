/*
 * Turns Wine's delayed view of plugged and unplugged bridges into calls that return once the
 * library's walk has caught up, or record a test failure at the timeout. Plug and Unplug change
 * the bridge first and then poll RefreshWalk, which opens and closes one device after another and
 * has BridgeOf match its serial number to an index. The free functions wrap the application's
 * report reading and writing, and prepare values for comparison and printing.
 */
#include "tests/kernel/win32/WineGuestFixture.h"

#include <algorithm>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits until the walk's view holds; false when it did not within the timeout.
template <typename Holds> bool WaitUntil(Holds holds) {
    const auto deadline = std::chrono::steady_clock::now() + kWineSeesTimeout;
    while (!holds()) {
        // The deadline is looked at only after the condition has failed, so the condition is tried
        // at least once, and once more after the last sleep.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

} // namespace

CWineGuestFixture::CWineGuestFixture() : m_api(Dorvel()) {}

CWineGuestFixture::~CWineGuestFixture() {
    m_handles.CloseAll();
    // One at a time, each once Wine has seen the one before go: of three bridges unplugged
    // within milliseconds of each other, Wine 8's walk went on listing two.
    try {
        // Covers bridges the test has already unplugged too; for those the wait ends at the first
        // walk that lacks them.
        for (std::size_t i = 0; i < m_bridges.Count(); ++i) {
            Unplug(i);
        }
    } catch (const std::exception& error) {
        // Destructors are noexcept by default, so an exception leaving this one would terminate
        // the whole test program.
        ADD_FAILURE() << error.what();
    }
    if (!WaitUntil([this] { return m_api.pfnHIDDeviceExist(kVendor, kProduct) == 0; })) {
        ADD_FAILURE() << "Wine still lists " << RefreshWalk().size() << " unplugged bridges";
    }
}

std::size_t CWineGuestFixture::Plug() {
    const std::size_t nIndex = m_bridges.Plug();
    const bool bFound = WaitUntil([&] {
        const std::vector<int> vReached = RefreshWalk();
        return std::ranges::find(vReached, static_cast<int>(nIndex)) != vReached.end();
    });
    if (!bFound) {
        // Not fatal: the index is still returned, and the test runs on with a failure recorded.
        ADD_FAILURE() << "no walk found bridge " << m_bridges.Serial(nIndex);
    }
    return nIndex;
}

void CWineGuestFixture::Unplug(std::size_t nIndex) {
    m_bridges.Unplug(nIndex);
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<int> vReached = RefreshWalk();
        return std::ranges::find(vReached, static_cast<int>(nIndex)) == vReached.end();
    })) << "a walk still finds bridge "
        << m_bridges.Serial(nIndex);
}

int CWineGuestFixture::BridgeOf(void* hHandle) const {
    char aSerial[64]{};
    if (hHandle == nullptr ||
        m_api.pfnGetHIDSerialNumber(hHandle, aSerial, static_cast<std::int32_t>(sizeof(aSerial))) <=
            0) {
        return -1;
    }
    for (std::size_t i = 0; i < m_bridges.Count(); ++i) {
        if (m_bridges.Serial(i) == aSerial) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<int> CWineGuestFixture::RefreshWalk(std::int32_t nFirstFlag) {
    std::vector<int> vReached;
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
    // The limit of 100 ends a walk that would otherwise go on returning handles.
    while (hHandle != nullptr && vReached.size() < 100) {
        // A handle that matches no plugged bridge enters as -1, so a comparison with expected
        // indexes fails instead of missing it.
        vReached.push_back(BridgeOf(hHandle));
        EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
        // No handle is passed on: the library itself keeps the walk's position, so another walk
        // must not start in between.
        hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1);
    }
    return vReached;
}

ReportReadResult ReadReportWithin(HANDLE hHandle, DataReport& report,
                                  std::chrono::milliseconds timeout) {
    const CWakeEvent wake;
    return ReadReport(hHandle, report, wake, static_cast<int>(timeout.count()));
}

CReportWriter::Status WriteReports(HANDLE hHandle, std::span<const DataReport> reports) {
    CWakeEvent finished;
    CReportWriter writer([&finished] { finished.Signal(); });
    writer.StartAll(hHandle, reports);
    CReportWriter::Status status;
    while ((status = writer.Poll()) == CReportWriter::Status::InProgress) {
        // The status is polled again after at most about 100 ms, so the loop does not depend on
        // the wake alone.
        WaitForWake(finished, 100);
    }
    return status;
}

void PrintTo(CReportWriter::Status eStatus, std::ostream* pOut) {
    switch (eStatus) {
    case CReportWriter::Status::InProgress:
        *pOut << "InProgress";
        return;
    case CReportWriter::Status::Done:
        *pOut << "Done";
        return;
    case CReportWriter::Status::Failed:
        *pOut << "Failed";
        return;
    case CReportWriter::Status::Gone:
        *pOut << "Gone";
        return;
    case CReportWriter::Status::Cancelled:
        *pOut << "Cancelled";
        return;
    }
    *pOut << static_cast<int>(eStatus);
}

std::vector<ByteVector> AsTheDeviceGetsThem(std::span<const DataReport> reports) {
    std::vector<ByteVector> vReports;
    for (const DataReport& report : reports) {
        // Drops byte 0, the identifier: 33 bytes become the 32 that the bridge records.
        vReports.emplace_back(report.begin() + 1, report.end());
    }
    return vReports;
}
