/*
 * Checks the control packets by encoding requests and decoding them again, and the layout of the
 * reply to a serial number request. The rejection cases start from one good packet, change its
 * size or a single byte, and expect the decoder to return nothing.
 */
#include "dorvel/VirtualProtocol.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualProtocolTest, RequestSurvivesEncoding) {
    const std::vector<std::uint8_t> body{0x00, 0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08};
    const std::optional<ControlPacket> packet = EncodeControlRequest(EControlOp::SetFeature, body);
    ASSERT_TRUE(packet);
    const std::optional<ControlRequest> request = DecodeControlRequest(*packet);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->eOp, EControlOp::SetFeature);
    EXPECT_EQ(request->vBody, body);
}

TEST(VirtualProtocolTest, LargestBodyFitsAndOneMoreDoesNot) {
    const std::vector<std::uint8_t> largest(kMaxControlBody, 0xA5);
    const std::optional<ControlPacket> packet =
        EncodeControlRequest(EControlOp::GetFeature, largest);
    ASSERT_TRUE(packet);
    EXPECT_EQ(DecodeControlRequest(*packet)->vBody, largest);
    // A body one byte over the limit gives no packet at all; it is not cut to fit.
    EXPECT_FALSE(EncodeControlRequest(EControlOp::GetFeature,
                                      std::vector<std::uint8_t>(kMaxControlBody + 1)));
}

TEST(VirtualProtocolTest, SerialNumberRequestHasNoBody) {
    const std::optional<ControlPacket> packet =
        EncodeControlRequest(EControlOp::GetSerialNumber, {});
    ASSERT_TRUE(packet);
    const std::optional<ControlRequest> request = DecodeControlRequest(*packet);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->eOp, EControlOp::GetSerialNumber);
    EXPECT_TRUE(request->vBody.empty());
}

// The reply is a status byte followed by the bare name, with no terminator. An empty name gives
// the refusal byte alone. The longest name therefore needs one byte more than its length, and that
// is exactly kMaxControlReply.
TEST(VirtualProtocolTest, SerialNumberReplyCarriesTheNameOrRefuses) {
    EXPECT_EQ(SerialNumberReply("AB1"), (std::vector<std::uint8_t>{kReplyTaken, 'A', 'B', '1'}));
    EXPECT_EQ(SerialNumberReply(""), std::vector<std::uint8_t>{kReplyRefused});
    // The longest name fits the reply an asker reads.
    EXPECT_EQ(SerialNumberReply(std::string(kMaxBridgeNameLength, 'n')).size(), kMaxControlReply);
}

// The packet is resized to nSize and then the byte at nPatchAt is overwritten, so nPatchAt must be
// below nSize.
struct RejectCase {
    const char* name;
    std::size_t nSize;
    std::size_t nPatchAt;
    std::uint8_t nPatch;
};

// Each case spoils one thing of a good request.
const RejectCase kRejectCases[] = {
    {"OutputReportSize", kOutputReportSize, 0, 'D'},
    {"OneByteShort", kControlPacketSize - 1, 0, 'D'},
    {"OneByteLong", kControlPacketSize + 1, 0, 'D'},
    {"WrongTag", kControlPacketSize, 1, 'x'},
    {"UnknownOperation", kControlPacketSize, kControlTag.size(), 9},
    {"BodyLongerThanPacket", kControlPacketSize, kControlTag.size() + 1,
     static_cast<std::uint8_t>(kMaxControlBody + 1)},
};

class RejectedPacketTest : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectedPacketTest, IsNoRequest) {
    const RejectCase& c = GetParam();
    const ControlPacket good =
        *EncodeControlRequest(EControlOp::GetFeature, std::vector<std::uint8_t>{0});
    std::vector<std::uint8_t> packet(good.begin(), good.end());
    // Shrinking cuts the tail off and growing adds zero bytes. This comes before the patch, so the
    // patched byte is part of the packet that is decoded.
    packet.resize(c.nSize);
    packet[c.nPatchAt] = c.nPatch;
    EXPECT_FALSE(DecodeControlRequest(packet));
}

INSTANTIATE_TEST_SUITE_P(Cases, RejectedPacketTest, testing::ValuesIn(kRejectCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
