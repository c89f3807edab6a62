#include "platform/posix/HandleFd.h"
#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/GuestReports.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A write of any shape but the application's 33-byte report. hidraw refuses fewer than
// two bytes; everything else it hands to the device whatever the report descriptor says:
// without the leading report identifier when that is 0, else whole.
struct WriteCase {
    const char* name;
    std::vector<std::uint8_t> vWritten;
    bool bRefused;
};

std::vector<std::uint8_t> Report(std::size_t nSize, std::uint8_t nIdentifier) {
    std::vector<std::uint8_t> vReport = CountingBytes(nSize, 0x40);
    vReport[0] = nIdentifier;
    vReport[1] = 3;
    return vReport;
}

const WriteCase kWriteCases[] = {
    {"Empty", {}, true},
    {"OneByte", {0x00}, true},
    {"TwoBytes", {0x00, 0x01}, false},
    {"ShortReport", Report(20, 0), false},
    {"OneByteOverAReport", Report(34, 0), false},
    {"ReportIdentifierFive", Report(33, 5), false},
};

// What the device got, all its output reports end to end.
ByteVector DeviceBytes(const CKernelBridge& bridge) {
    ByteVector vBytes;
    for (const ByteVector& vReport : bridge.OutputReports()) {
        vBytes.insert(vBytes.end(), vReport.begin(), vReport.end());
    }
    return vBytes;
}

// Waits until the device got at least nCount bytes; false when it did not in time.
bool WaitForDeviceBytes(const CKernelBridge& bridge, std::size_t nCount) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (DeviceBytes(bridge).size() < nCount) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class WriteLengthTest : public CGuestFixture,
                        public testing::WithParamInterface<std::tuple<EKernelBridge, WriteCase>> {};

TEST_P(WriteLengthTest, RefusedOrHandedToTheDeviceAsWritten) {
    const auto [eKind, writeCase] = GetParam();
    CKernelBridge& bridge = Plug(eKind);
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    const std::vector<std::uint8_t>& vWritten = writeCase.vWritten;

    errno = 0;
    const ssize_t nWritten = ::write(HandleFd(hTx), vWritten.data(), vWritten.size());
    ByteVector vExpected;
    if (writeCase.bRefused) {
        EXPECT_EQ(nWritten, -1);
        EXPECT_EQ(errno, EINVAL) << std::strerror(errno);
    } else {
        EXPECT_EQ(nWritten, static_cast<ssize_t>(vWritten.size())) << std::strerror(errno);
        const std::size_t nSkipped = vWritten[0] == 0 ? 1 : 0;
        vExpected.assign(vWritten.begin() + static_cast<std::ptrdiff_t>(nSkipped), vWritten.end());
        // The gadget without an OUT endpoint keeps only the latest report until its device
        // side has read it: the next write waits for this one to arrive.
        ASSERT_TRUE(WaitForDeviceBytes(bridge, vExpected.size()));
    }
    // A good report after it arrives, and nothing else did before it.
    DataReport good{};
    good[1] = 1;
    good[2] = 0x5A;
    ASSERT_EQ(WriteReport(hTx, good), static_cast<ssize_t>(good.size())) << std::strerror(errno);
    vExpected.insert(vExpected.end(), good.begin() + 1, good.end());
    ASSERT_TRUE(WaitForDeviceBytes(bridge, vExpected.size()));
    EXPECT_EQ(DeviceBytes(bridge), vExpected);
}

INSTANTIATE_TEST_SUITE_P(Bridges, WriteLengthTest,
                         testing::Combine(testing::ValuesIn(kAllBridgeKinds),
                                          testing::ValuesIn(kWriteCases)),
                         [](const auto& testInfo) {
                             return KernelBridgeName(std::get<0>(testInfo.param)) +
                                    std::get<1>(testInfo.param).name;
                         });

// The longest write each kind takes: uhid carries at most 4096 bytes an event, hidraw
// itself at most 16384 (HID_MAX_BUFFER_SIZE); one more is refused with EINVAL.
struct LimitCase {
    const char* name;
    EKernelBridge eKind;
    std::size_t nLongest;
};

const LimitCase kLimitCases[] = {
    {"Uhid", EKernelBridge::Uhid, 4096},
    {"UsbInterruptOut", EKernelBridge::UsbInterruptOut, 16384},
};

class WriteLimitTest : public CGuestFixture, public testing::WithParamInterface<LimitCase> {};

TEST_P(WriteLimitTest, OneByteOverTheLongestIsRefused) {
    Plug(GetParam().eKind);
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    const std::vector<std::uint8_t> vLongest = Report(GetParam().nLongest, 0);
    errno = 0;
    EXPECT_EQ(::write(HandleFd(hTx), vLongest.data(), vLongest.size()),
              static_cast<ssize_t>(vLongest.size()))
        << std::strerror(errno);
    const std::vector<std::uint8_t> vTooLong = Report(GetParam().nLongest + 1, 0);
    errno = 0;
    EXPECT_EQ(::write(HandleFd(hTx), vTooLong.data(), vTooLong.size()), -1);
    EXPECT_EQ(errno, EINVAL) << std::strerror(errno);
}

INSTANTIATE_TEST_SUITE_P(Bridges, WriteLimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
