// Reports on Linux's virtual bridges whose UART is a pseudo-terminal: bytes each way in
// order, and the packets a handle's socket can carry that the bridge drops. What holds on
// every system is in DataCases.cpp.

#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/ReportIo.h"

#include "dorvel/VirtualProtocol.h"
#include "platform/posix/HandleFd.h"

#include <array>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

using namespace std::chrono_literals;

class PtyDataTest : public CBridgeFixture {
protected:
    // A pty bridge with one handle open and the terminal side opened by the test.
    void SetUpPty() {
        m_pBridge = &AddBridge(EUartKind::Pty);
        m_hHandle = OpenAt(0);
        ASSERT_NE(m_hHandle, nullptr);
        m_fdPty = CUniqueFd(
            ::open(m_pBridge->UartPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        ASSERT_TRUE(m_fdPty.IsValid());
    }
    int Handle() const { return HandleFd(m_hHandle); }

    CInProcessBridge* m_pBridge = nullptr;
    void* m_hHandle = nullptr;
    CUniqueFd m_fdPty;
};

TEST_F(PtyDataTest, BytesFromThePtyArriveAsInputReportsInOrder) {
    SetUpPty();
    const std::vector<std::uint8_t> vBytes = CountingBytes(1000, 7);
    WriteAll(m_fdPty.Get(), vBytes);
    std::vector<InputReport> vReports;
    EXPECT_EQ(ReadPayload(Handle(), vBytes.size(), 2s, &vReports), vBytes);
    for (const InputReport& report : vReports) {
        ASSERT_GE(report[0], 1);
        ASSERT_LE(report[0], 31);
        // After the payload the report is zero.
        for (std::size_t i = 1 + report[0]; i < report.size(); ++i) {
            ASSERT_EQ(report[i], 0) << "byte " << i;
        }
    }
    // Bytes that wait together travel together, 31 to a report.
    EXPECT_LT(vReports.size(), vBytes.size() / 4);
}

TEST_F(PtyDataTest, OutputReportsReachThePtyInOrder) {
    SetUpPty();
    std::vector<std::uint8_t> vExpected;
    std::uint8_t nNext = 0;
    for (std::size_t nLength = 1; nLength <= 31; ++nLength) {
        const std::vector<std::uint8_t> vPayload = CountingBytes(nLength, nNext);
        nNext = static_cast<std::uint8_t>(nNext + nLength);
        ASSERT_TRUE(SendReport(Handle(), MakeOutputReport(vPayload)));
        vExpected.insert(vExpected.end(), vPayload.begin(), vPayload.end());
    }
    EXPECT_EQ(ReadBytes(m_fdPty.Get(), vExpected.size(), 2s), vExpected);
    EXPECT_TRUE(ReadBytes(m_fdPty.Get(), 1, 100ms).empty());
}

struct BadPacketCase {
    const char* name;
    std::vector<std::uint8_t> packet;
    std::size_t nDescriptors = 0; // sent with it
};

std::vector<std::uint8_t> ReportWithLength(std::uint8_t nLength) {
    std::vector<std::uint8_t> vPacket(33, 0xAB);
    vPacket[0] = 0;
    vPacket[1] = nLength;
    return vPacket;
}

std::vector<std::uint8_t> GoodReport() {
    return ReportWithLength(3);
}

std::vector<std::uint8_t> RequestWithoutReplySocket() {
    const std::vector<std::uint8_t> vBody{0x00, 0x01, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x02, 0x08};
    const ControlPacket packet = *EncodeControlRequest(EControlOp::SetFeature, vBody);
    return {packet.begin(), packet.end()};
}

std::vector<std::uint8_t> ReportWithIdentifier(std::uint8_t nIdentifier) {
    std::vector<std::uint8_t> vPacket = GoodReport();
    vPacket[0] = nIdentifier;
    return vPacket;
}

// hidraw refuses writes of fewer than 2 bytes; any other length, and any first byte, it
// hands to the device, where none but a 33-byte report with identifier 0 is an output
// report of the bridge. A socket cannot refuse a write by its length, so the bridge drops
// them all; an empty packet must not pass for the handle's close.
const BadPacketCase kBadPackets[] = {
    {"Empty", {}},
    {"EmptyWithADescriptor", {}, 1},
    {"OneByte", {0x00}},
    {"TwoBytes", {0x00, 0x01}},
    {"ReportIdentifierFive", ReportWithIdentifier(5)},
    {"ReportIdentifierOne", ReportWithIdentifier(1)},
    {"OneByteOverAReport",
     [] {
         std::vector<std::uint8_t> vPacket = GoodReport();
         vPacket.push_back(0xAB);
         return vPacket;
     }()},
    {"PayloadLengthZero", ReportWithLength(0)},
    {"PayloadLength32", ReportWithLength(32)},
    {"PayloadLength255", ReportWithLength(255)},
    {"ShortReport", std::vector<std::uint8_t>(20, 0x01)},
    {"LongReport", std::vector<std::uint8_t>(200, 0x01)},
    {"RequestWithoutReplySocket", RequestWithoutReplySocket()},
    {"ReportWithADescriptor", GoodReport(), 1},
    {"ReportWithTwoDescriptors", GoodReport(), 2},
    {"RequestWithTwoReplySockets", RequestWithoutReplySocket(), 2},
    {"RequestWithSixReplySockets", RequestWithoutReplySocket(), 6},
    {"LongPacketWithADescriptor", std::vector<std::uint8_t>(200, 0x01), 1},
};

class BadPacketTest : public PtyDataTest, public testing::WithParamInterface<BadPacketCase> {};

TEST_P(BadPacketTest, IsCountedAndDropped) {
    SetUpPty();
    const std::vector<std::uint8_t>& vPacket = GetParam().packet;
    // Each descriptor sent is one end of a socket pair; the other end shows when the bridge
    // has closed it.
    std::vector<CUniqueFd> vKept;
    std::vector<int> vGiven;
    for (std::size_t i = 0; i < GetParam().nDescriptors; ++i) {
        std::array<int, 2> aPair{};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, aPair.data()), 0);
        vKept.emplace_back(aPair[0]);
        vGiven.push_back(aPair[1]);
    }
    ASSERT_TRUE(SendWithDescriptors(Handle(), vPacket, vGiven));
    for (const int nFd : vGiven) {
        ::close(nFd);
    }
    const std::vector<std::uint8_t> vGood{0x5A, 0xA5};
    ASSERT_TRUE(SendReport(Handle(), MakeOutputReport(vGood)));
    // Only the good report reaches the UART, and it still does.
    EXPECT_EQ(ReadBytes(m_fdPty.Get(), 64, 300ms), vGood);
    EXPECT_EQ(m_pBridge->DroppedPackets(), 1u);
    EXPECT_EQ(m_pBridge->NextEvent(), "open");
    EXPECT_EQ(m_pBridge->NextEvent(0ms), std::nullopt) << "a dropped packet changed the settings";
    for (const CUniqueFd& fdKept : vKept) {
        pollfd pfd{fdKept.Get(), POLLIN, 0};
        ASSERT_EQ(::poll(&pfd, 1, 2000), 1) << "the bridge kept a descriptor it was sent";
        EXPECT_NE(pfd.revents & POLLHUP, 0);
        std::array<std::uint8_t, 64> reply{};
        EXPECT_EQ(::recv(fdKept.Get(), reply.data(), reply.size(), MSG_DONTWAIT), 0)
            << "a dropped request was answered";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadPacketTest, testing::ValuesIn(kBadPackets),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
