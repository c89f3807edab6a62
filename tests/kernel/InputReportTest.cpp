/*
 * Feeds known bytes to a bridge's UART side and checks the input reports that hidraw handles then
 * read. One suite rebuilds the byte stream report by report, for each way of attaching and each
 * input size; the other checks that two handles on one bridge both get the whole stream. The
 * handles are opened before the bytes are sent, because hidraw queues reports only for handles
 * already open.
 */
#include "tests/kernel/GuestFixture.h"
#include "tests/kernel/GuestReports.h"
#include "tests/kernel/ReportCases.h"

#include <algorithm>
#include <tuple>

namespace {

class InputReportTest : public CGuestFixture,
                        public testing::WithParamInterface<std::tuple<EKernelBridge, InputCase>> {};

TEST_P(InputReportTest, ReadAsReportsWithIdentifierZeroInFront) {
    const auto [eKind, inputCase] = GetParam();
    CKernelBridge& bridge = Plug(eKind);
    void* hRx = OpenAt(0);
    ASSERT_NE(hRx, nullptr);
    const std::vector<std::uint8_t> vBytes = CountingBytes(inputCase.nBytes, 0x40);
    ASSERT_TRUE(bridge.ReceiveOnUart(vBytes));

    std::vector<std::uint8_t> vPayload;
    while (vPayload.size() < vBytes.size()) {
        DataReport report;
        // A filler other than zero, so that bytes the read left untouched fail the zero check
        // below.
        report.fill(0xEE);
        ASSERT_EQ(ReadReportWithin(hRx, report), ReportReadResult::Read)
            << "after " << vPayload.size() << " bytes";
        // For 45 bytes the first pass expects 31 and the second min(31, 45 - 31) = 14.
        const std::size_t nExpected = std::min<std::size_t>(31, vBytes.size() - vPayload.size());
        EXPECT_EQ(report[0], 0) << "the report identifier";
        ASSERT_EQ(report[1], nExpected) << "after " << vPayload.size() << " bytes";
        // The 2 skips the identifier and the length byte. After a full payload of 31 the range is
        // empty, and all_of holds.
        EXPECT_TRUE(std::all_of(report.begin() + 2 + static_cast<std::ptrdiff_t>(nExpected),
                                report.end(), [](std::uint8_t nByte) { return nByte == 0; }))
            << "the bytes after the payload are the device's zeros";
        const std::vector<std::uint8_t> vPart = ReportPayload(report);
        vPayload.insert(vPayload.end(), vPart.begin(), vPart.end());
    }
    EXPECT_EQ(vPayload, vBytes);
}

INSTANTIATE_TEST_SUITE_P(Bridges, InputReportTest,
                         testing::Combine(testing::ValuesIn(kAllBridgeKinds),
                                          testing::ValuesIn(kInputCases)),
                         [](const auto& testInfo) {
                             return KernelBridgeName(std::get<0>(testInfo.param)) +
                                    std::get<1>(testInfo.param).name;
                         });

class SharedInputTest : public CGuestFixture, public testing::WithParamInterface<EKernelBridge> {};

// A connection's transmit handle is open on the same bridge as its receive handle; the
// kernel gives every open handle every input report.
TEST_P(SharedInputTest, BothHandlesOnABridgeGetEveryReport) {
    CKernelBridge& bridge = Plug(GetParam());
    void* hTx = OpenAt(0, 0);
    void* hRx = OpenAt(0, 1);
    ASSERT_NE(hTx, nullptr);
    ASSERT_NE(hRx, nullptr);
    ASSERT_EQ(BridgeOf(hTx), 0);
    ASSERT_EQ(BridgeOf(hRx), 0);
    const std::vector<std::uint8_t> vBytes = CountingBytes(100, 0x10);
    ASSERT_TRUE(bridge.ReceiveOnUart(vBytes));

    // Each handle has a queue of its own, so reading hTx to the end takes nothing from hRx, whose
    // reports wait meanwhile.
    for (void* hHandle : {hTx, hRx}) {
        std::vector<std::uint8_t> vPayload;
        // 100 bytes arrive as 31 + 31 + 31 + 7, hence four reports.
        for (int nReport = 0; nReport < 4; ++nReport) {
            DataReport report{};
            ASSERT_EQ(ReadReportWithin(hHandle, report), ReportReadResult::Read)
                << (hHandle == hTx ? "transmit" : "receive") << " handle, report " << nReport;
            const std::vector<std::uint8_t> vPart = ReportPayload(report);
            vPayload.insert(vPayload.end(), vPart.begin(), vPart.end());
        }
        EXPECT_EQ(vPayload, vBytes) << (hHandle == hTx ? "transmit" : "receive") << " handle";
    }
}

INSTANTIATE_TEST_SUITE_P(Bridges, SharedInputTest, testing::ValuesIn(kAllBridgeKinds),
                         BridgeKindName());

} // namespace
