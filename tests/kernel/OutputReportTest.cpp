#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/GuestReports.h"
#include "tests/kernel/ReportCases.h"

#include "transfer/OutputReports.h"

#include <cerrno>
#include <cstring>
#include <tuple>

namespace {

using namespace std::chrono_literals;

class OutputReportTest : public CGuestFixture,
                         public testing::WithParamInterface<std::tuple<EKernelBridge, OutputCase>> {
};

// Write TX's reports, written back to back as the application's writer does, reach the
// device one by one and in order, each whole: the 32 bytes after the report identifier.
TEST_P(OutputReportTest, ReportsArriveWholeAndInOrder) {
    const auto [eKind, outputCase] = GetParam();
    CKernelBridge& bridge = Plug(eKind);
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    const OutputReports converted =
        BuildOutputReports(TxText(CountingBytes(outputCase.nBytes, 0x80)));
    ASSERT_FALSE(converted.error);

    for (const DataReport& report : converted.reports) {
        errno = 0;
        ASSERT_EQ(WriteReport(hTx, report), static_cast<ssize_t>(report.size()))
            << std::strerror(errno);
    }
    ASSERT_TRUE(bridge.WaitForOutputReports(converted.reports.size(), 5s))
        << bridge.OutputReports().size() << " of " << converted.reports.size() << " arrived";
    const std::vector<ByteVector> vArrived = bridge.OutputReports();
    ASSERT_EQ(vArrived.size(), converted.reports.size());
    for (std::size_t i = 0; i < vArrived.size(); ++i) {
        const DataReport& report = converted.reports[i];
        EXPECT_EQ(vArrived[i], ByteVector(report.begin() + 1, report.end())) << "report " << i;
    }
}

// Without an interrupt OUT endpoint the kernel's HID gadget keeps only the latest
// SET_REPORT until the device side reads it, so reports written back to back can be
// lost on the device's side of the emulation; the host's side of that path is the same
// as for the feature report, which FeatureReportTest covers.
INSTANTIATE_TEST_SUITE_P(Bridges, OutputReportTest,
                         testing::Combine(testing::Values(EKernelBridge::Uhid,
                                                          EKernelBridge::UsbInterruptOut),
                                          testing::ValuesIn(kOutputCases)),
                         [](const auto& testInfo) {
                             return KernelBridgeName(std::get<0>(testInfo.param)) +
                                    std::get<1>(testInfo.param).name;
                         });

} // namespace
