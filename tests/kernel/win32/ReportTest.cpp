#include "tests/kernel/ReportCases.h"
#include "tests/kernel/ReportDescriptor.h"
#include "tests/kernel/win32/WineGuestFixture.h"

#include "bridge/UartConfigReport.h"
#include "transfer/OutputReports.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class FeatureReportTest : public CWineGuestFixture,
                          public testing::WithParamInterface<FeatureCase> {};

// A start's configuration report: 9 bytes through SetFeature on the transmit handle; the
// device gets the 8 bytes after the report identifier, as one feature report, and a
// GetFeature gives all nine back.
TEST_P(FeatureReportTest, ConfigurationArrivesAsItsEightBytes) {
    const FeatureCase& featureCase = GetParam();
    const std::size_t nBridge = Plug();
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    const UartConfigReport report = BuildUartConfigReport(
        featureCase.nBaudIndex, featureCase.nStopBitsIndex, featureCase.nParityIndex);

    EXPECT_NE(m_api.pfnSetFeature(hTx, report.data(), static_cast<std::int32_t>(report.size())), 0);
    const std::vector<ByteVector> vExpected{ByteVector(report.begin() + 1, report.end())};
    EXPECT_EQ(m_bridges.FeatureReports(nBridge, 1, 5s), vExpected);
    UartConfigReport readBack{};
    readBack.fill(0xEE);
    readBack[0] = 0; // the report identifier, which the caller gives
    EXPECT_EQ(m_api.pfnGetFeature(hTx, readBack.data(), static_cast<std::int32_t>(readBack.size())),
              static_cast<std::int32_t>(readBack.size()));
    EXPECT_EQ(readBack, report);
    EXPECT_TRUE(m_bridges.OutputReports(nBridge, 0, 0ms).empty())
        << "a feature report is no output report";
}

INSTANTIATE_TEST_SUITE_P(Uhid, FeatureReportTest, testing::ValuesIn(kFeatureCases),
                         [](const testing::TestParamInfo<FeatureCase>& param) {
                             return param.param.name;
                         });

class OutputReportTest : public CWineGuestFixture,
                         public testing::WithParamInterface<OutputCase> {};

// Write TX's reports, written back to back as the dialog's writer does, reach the device
// one by one and in order, each whole: the 32 bytes after the report identifier.
TEST_P(OutputReportTest, ReportsArriveWholeAndInOrder) {
    const std::size_t nBridge = Plug();
    void* hTx = OpenAt(0, 0);
    ASSERT_NE(hTx, nullptr);
    const OutputReports converted =
        BuildOutputReports(TxText(CountingBytes(GetParam().nBytes, 0x80)));
    ASSERT_FALSE(converted.error);

    EXPECT_EQ(WriteReports(hTx, converted.reports), CReportWriter::Status::Done);
    EXPECT_EQ(m_bridges.OutputReports(nBridge, converted.reports.size(), 5s),
              AsTheDeviceGetsThem(converted.reports));
}

INSTANTIATE_TEST_SUITE_P(Uhid, OutputReportTest, testing::ValuesIn(kOutputCases),
                         [](const testing::TestParamInfo<OutputCase>& param) {
                             return param.param.name;
                         });

// The reports of a handle until nBytes of payload came; each report's identifier is 0 and
// the bytes after its payload are the device's zeros.
std::vector<std::uint8_t> ReadPayload(void* hHandle, std::size_t nBytes) {
    std::vector<std::uint8_t> vPayload;
    while (vPayload.size() < nBytes) {
        DataReport report;
        report.fill(0xEE);
        const ReportReadResult result = ReadReportWithin(hHandle, report);
        EXPECT_EQ(result, ReportReadResult::Read) << "after " << vPayload.size() << " bytes";
        if (result != ReportReadResult::Read) {
            break;
        }
        const std::size_t nExpected = std::min<std::size_t>(31, nBytes - vPayload.size());
        EXPECT_EQ(report[0], 0) << "the report identifier";
        EXPECT_EQ(report[1], nExpected) << "after " << vPayload.size() << " bytes";
        const std::size_t nLength = std::min<std::size_t>(report[1], kMaxInputPayload);
        EXPECT_TRUE(std::all_of(report.begin() + 2 + static_cast<std::ptrdiff_t>(nLength),
                                report.end(), [](std::uint8_t nByte) { return nByte == 0; }))
            << "the bytes after the payload are the device's zeros";
        const std::vector<std::uint8_t> vPart = ReportPayload(report);
        vPayload.insert(vPayload.end(), vPart.begin(), vPart.end());
    }
    return vPayload;
}

class InputReportTest : public CWineGuestFixture, public testing::WithParamInterface<InputCase> {};

TEST_P(InputReportTest, ReadAsReportsWithIdentifierZeroInFront) {
    const std::size_t nBridge = Plug();
    void* hRx = OpenAt(0);
    ASSERT_NE(hRx, nullptr);
    const std::vector<std::uint8_t> vBytes = CountingBytes(GetParam().nBytes, 0x40);
    m_bridges.ReceiveOnUart(nBridge, vBytes);
    EXPECT_EQ(ReadPayload(hRx, vBytes.size()), vBytes);
}

INSTANTIATE_TEST_SUITE_P(Uhid, InputReportTest, testing::ValuesIn(kInputCases),
                         [](const testing::TestParamInfo<InputCase>& param) {
                             return param.param.name;
                         });

using SharedHandleTest = CWineGuestFixture;

// A connection holds its transmit and its receive handle on one bridge: each gets every
// input report, and the transmit handle's reports and configuration reach the device.
TEST_F(SharedHandleTest, BothHandlesOnABridgeWork) {
    const std::size_t nBridge = Plug();
    void* hTx = OpenAt(0, 0);
    void* hRx = OpenAt(0, 1);
    ASSERT_NE(hTx, nullptr);
    ASSERT_NE(hRx, nullptr);
    EXPECT_NE(hTx, hRx);
    EXPECT_EQ(BridgeOf(hTx), static_cast<int>(nBridge));
    EXPECT_EQ(BridgeOf(hRx), static_cast<int>(nBridge));

    const UartConfigReport config = BuildUartConfigReport(3, 0, 0);
    EXPECT_NE(m_api.pfnSetFeature(hTx, config.data(), static_cast<std::int32_t>(config.size())), 0);
    const std::vector<std::uint8_t> vBytes = CountingBytes(100, 0x10);
    m_bridges.ReceiveOnUart(nBridge, vBytes);
    EXPECT_EQ(ReadPayload(hTx, vBytes.size()), vBytes) << "transmit handle";
    EXPECT_EQ(ReadPayload(hRx, vBytes.size()), vBytes) << "receive handle";

    const OutputReports converted = BuildOutputReports(TxText(CountingBytes(40, 0xA0)));
    EXPECT_EQ(WriteReports(hTx, converted.reports), CReportWriter::Status::Done);
    EXPECT_EQ(m_bridges.OutputReports(nBridge, converted.reports.size(), 5s),
              AsTheDeviceGetsThem(converted.reports));
    EXPECT_EQ(m_bridges.FeatureReports(nBridge, 1, 5s),
              std::vector<ByteVector>{ByteVector(config.begin() + 1, config.end())});
}

} // namespace
