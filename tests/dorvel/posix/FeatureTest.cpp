// Feature reports on Linux's virtual bridges: a pseudo-terminal's settings, the refusals
// and the events of a bridge whose UART is one, and feature exchanges beside input
// reports on the handles' sockets. What holds on every system is in FeatureCases.cpp.

#include "tests/dorvel/FeatureBytes.h"
#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/ReportIo.h"

#include "platform/posix/HandleFd.h"

#include <atomic>
#include <fcntl.h>
#include <termios.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

using PosixFeatureTest = CBridgeFixture;

struct TermiosCase {
    const char* name;
    UartSettings settings;
    const char* line;
    speed_t speed;
    bool bOddParity;
    bool bTwoStopBits;
};

const TermiosCase kTermiosCases[] = {
    {"Rate9600NoParity", {9600, 1, EParity::None}, "config 9600 8N1", B9600, false, false},
    {"Rate115200EvenTwoStop",
     {115200, 2, EParity::Even},
     "config 115200 8E2",
     B115200,
     false,
     true},
    {"Rate57600Odd", {57600, 1, EParity::Odd}, "config 57600 8O1", B57600, true, false},
    {"Rate19200TwoStop", {19200, 2, EParity::None}, "config 19200 8N2", B19200, false, true},
    {"Rate38400Even", {38400, 1, EParity::Even}, "config 38400 8E1", B38400, false, false},
};

class PtySettingsTest : public PosixFeatureTest, public testing::WithParamInterface<TermiosCase> {};

TEST_P(PtySettingsTest, FeatureReportShowsInThePtySettings) {
    const TermiosCase& c = GetParam();
    CInProcessBridge& bridge = AddBridge(EUartKind::Pty);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    ASSERT_TRUE(bridge.WaitForEvent("open"));
    const std::vector<std::uint8_t> vReport = ConfigBytes(c.settings);
    EXPECT_EQ(m_api.pfnSetFeature(hHandle, vReport.data(), 9), 1);
    // SetFeature returns once the bridge has applied the report, as the ioctl does.
    EXPECT_EQ(bridge.NextEvent(0ms), c.line);
    const CUniqueFd fdPty(::open(bridge.UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios attributes{};
    ASSERT_EQ(::tcgetattr(fdPty.Get(), &attributes), 0);
    EXPECT_EQ(::cfgetospeed(&attributes), c.speed);
    EXPECT_EQ(::cfgetispeed(&attributes), c.speed);
    EXPECT_EQ(attributes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // Linux's pty driver clears PARENB (and forces CS8) whatever is set: of the parity
    // only PARODD survives on a pseudo-terminal.
    EXPECT_EQ((attributes.c_cflag & PARODD) != 0, c.bOddParity);
    EXPECT_EQ((attributes.c_cflag & CSTOPB) != 0, c.bTwoStopBits);
    // Still raw: the bridge must not read its own output back as an echo.
    EXPECT_EQ(attributes.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(FeatureBytes(m_api, hHandle), vReport);
}

INSTANTIATE_TEST_SUITE_P(Cases, PtySettingsTest, testing::ValuesIn(kTermiosCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// hidraw refuses a feature buffer of one byte, the report identifier alone, with EINVAL.
TEST_F(PosixFeatureTest, BufferOfOneByteIsRefused) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Loopback);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    std::array<std::uint8_t, 1> aReport{0};
    EXPECT_EQ(m_api.pfnGetFeature(hHandle, aReport.data(), 1), 0);
    EXPECT_EQ(m_api.pfnSetFeature(hHandle, aReport.data(), 1), 0);
    EXPECT_EQ(bridge.NextEvent(), "open");
    EXPECT_EQ(bridge.NextEvent(100ms), std::nullopt);
    // Two bytes are a report, cut short.
    std::array<std::uint8_t, 2> aTwo{0, 0xEE};
    EXPECT_EQ(m_api.pfnGetFeature(hHandle, aTwo.data(), 2), 2);
    EXPECT_EQ(aTwo, (std::array<std::uint8_t, 2>{0x00, 0x01}));
}

struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> report;
};

const RefusedCase kRefusedCases[] = {
    {"ReportIdentifierOne", {0x01, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08}},
    {"OtherCommand", {0x00, 0x02, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08}},
    {"SevenDataBits", {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x07}},
    {"ThreeStopBitsValue", {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x02, 0x02, 0x08}},
    {"ParityThree", {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x03, 0x08}},
    {"RateZero", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x08}},
    {"RateAPtyCannotTake", {0x00, 0x01, 0x39, 0x30, 0x00, 0x00, 0x01, 0x02, 0x08}}, // 12345
    {"EightBytes", {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02}},
    {"TenBytes", {0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08, 0x00}},
    {"LongerThanARequestCarries", std::vector<std::uint8_t>(100, 0)},
};

class RefusedFeatureTest : public PosixFeatureTest,
                           public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFeatureTest, ChangesNothing) {
    CInProcessBridge& bridge = AddBridge(EUartKind::Pty);
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    const std::vector<std::uint8_t> vReport = GetParam().report;
    EXPECT_EQ(
        m_api.pfnSetFeature(hHandle, vReport.data(), static_cast<std::int32_t>(vReport.size())), 0);
    EXPECT_EQ(FeatureBytes(m_api, hHandle), ConfigBytes({9600, 1, EParity::None}));
    EXPECT_EQ(bridge.NextEvent(), "open");
    EXPECT_EQ(bridge.NextEvent(100ms), std::nullopt);
    // The handle still works.
    const std::vector<std::uint8_t> vGood = ConfigBytes({115200, 1, EParity::None});
    EXPECT_EQ(m_api.pfnSetFeature(hHandle, vGood.data(), 9), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFeatureTest, testing::ValuesIn(kRefusedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PosixFeatureTest, FeatureExchangesDoNotDisturbReaders) {
    AddBridge(EUartKind::Loopback);
    void* hReader = OpenAt(0);
    void* hAsker = OpenAt(0);
    ASSERT_NE(hAsker, nullptr);
    const std::vector<std::uint8_t> vBytes = CountingBytes(31 * 40);
    std::vector<std::uint8_t> vRead;
    std::thread reader([&] { vRead = ReadPayload(HandleFd(hReader), vBytes.size(), 2s); });
    const std::vector<std::uint8_t> vConfig = ConfigBytes({115200, 1, EParity::None});
    int nFeatureFailures = 0;
    for (const OutputReport& report : SplitIntoOutputReports(vBytes)) {
        ASSERT_TRUE(SendReport(HandleFd(hAsker), report));
        nFeatureFailures += m_api.pfnSetFeature(hAsker, vConfig.data(), 9) == 1 ? 0 : 1;
        nFeatureFailures += FeatureBytes(m_api, hAsker) == vConfig ? 0 : 1;
        // Drained between reports, so that its queue never overflows.
        nFeatureFailures += ReadPayload(HandleFd(hAsker), 31, 2s).size() == 31 ? 0 : 1;
    }
    reader.join();
    EXPECT_EQ(nFeatureFailures, 0);
    EXPECT_EQ(vRead, vBytes);
    // Nothing but input reports ever reached either handle.
    EXPECT_EQ(ReadReport(HandleFd(hReader), 100ms).eResult, ERead::Timeout);
    EXPECT_EQ(ReadReport(HandleFd(hAsker), 0ms).eResult, ERead::Timeout);
}

} // namespace
