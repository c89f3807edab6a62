#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/ReportCases.h"

#include "bridge/UartConfigReport.h"

#include <array>
#include <tuple>

namespace {

using namespace std::chrono_literals;

class FeatureReportTest
    : public CGuestFixture,
      public testing::WithParamInterface<std::tuple<EKernelBridge, FeatureCase>> {};

// A start's configuration report: 9 bytes through SetFeature on the transmit handle; the
// device gets the 8 bytes after the report identifier, as one feature report.
TEST_P(FeatureReportTest, ConfigurationArrivesAsItsEightBytes) {
    const auto [eKind, featureCase] = GetParam();
    CKernelBridge& bridge = Plug(eKind);
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    const UartConfigReport report = BuildUartConfigReport(
        featureCase.nBaudIndex, featureCase.nStopBitsIndex, featureCase.nParityIndex);

    EXPECT_NE(m_api.pfnSetFeature(hTx, report.data(), static_cast<std::int32_t>(report.size())), 0);
    ASSERT_TRUE(bridge.WaitForFeatureReports(1, 5s));
    const std::vector<ByteVector> vExpected{ByteVector(report.begin() + 1, report.end())};
    EXPECT_EQ(bridge.FeatureReports(), vExpected);
    EXPECT_TRUE(bridge.OutputReports().empty()) << "a feature report is no output report";
}

class FeatureBufferTest : public CGuestFixture,
                          public testing::WithParamInterface<EKernelBridge> {};

// hidraw refuses a feature buffer of one byte, the report identifier alone, before the
// device sees it; two bytes are a report, cut short.
TEST_P(FeatureBufferTest, OneByteIsRefused) {
    CKernelBridge& bridge = Plug(GetParam());
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    std::array<std::uint8_t, 2> aReport{0, 0xEE};
    EXPECT_EQ(m_api.pfnGetFeature(hTx, aReport.data(), 1), 0);
    EXPECT_EQ(m_api.pfnSetFeature(hTx, aReport.data(), 1), 0);
    EXPECT_EQ(m_api.pfnGetFeature(hTx, aReport.data(), 2), 2);
    EXPECT_TRUE(bridge.FeatureReports().empty());
}

INSTANTIATE_TEST_SUITE_P(Bridges, FeatureBufferTest, testing::ValuesIn(kAllBridgeKinds),
                         BridgeKindName());

// The kernel's HID gadget stalls SET_REPORT when it has an interrupt OUT endpoint, so
// only the gadget without one takes feature reports.
INSTANTIATE_TEST_SUITE_P(Bridges, FeatureReportTest,
                         testing::Combine(testing::Values(EKernelBridge::Uhid,
                                                          EKernelBridge::UsbControlOut),
                                          testing::ValuesIn(kFeatureCases)),
                         [](const auto& testInfo) {
                             return KernelBridgeName(std::get<0>(testInfo.param)) +
                                    std::get<1>(testInfo.param).name;
                         });

} // namespace
