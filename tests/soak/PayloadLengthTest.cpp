/*
 * Feeds the dialog crafted input reports, among them ones whose length byte is zero, above 31 or
 * larger than the data sent, and checks the RX list byte for byte. Each entry of kCases builds a
 * Crafted, which collects the packets and the bytes expected from them side by side. The test
 * gives the packets to a scripted bridge process, starts the dialog on it, waits until the list
 * matches, then stops and counts the closed handles.
 */
#include "app/TavrinDlg.h"
#include "tests/gui/PtyBridgeTest.h"
#include "tests/gui/RxListText.h"
#include "tests/soak/Figures.h"
#include "tests/soak/ScriptedBridgeProcess.h"
#include "tests/soak/SoakPump.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kPayload = 31;
constexpr std::uint8_t kMarker = 0x7E;

// An input report as a read returns it: byte 0 the payload length, then 31 payload bytes,
// each of them first + its position.
ReportPacket Report(std::uint8_t nLength, std::uint8_t first) {
    // The payload is 31 bytes whatever nLength says, so the packet has 32 bytes even for a length
    // of 0 or 255.
    ReportPacket packet{nLength};
    for (std::size_t i = 0; i < kPayload; ++i) {
        packet.push_back(static_cast<std::uint8_t>(first + i));
    }
    return packet;
}

// nCount must not exceed 31, the number of bytes that follow the length; PayloadOf(0xA1, 3) gives
// A1 A2 A3.
std::vector<std::uint8_t> PayloadOf(std::uint8_t first, std::size_t nCount) {
    const ReportPacket packet = Report(static_cast<std::uint8_t>(nCount), first);
    return {packet.begin() + 1, packet.begin() + 1 + static_cast<std::ptrdiff_t>(nCount)};
}

// What a bridge sends, and the bytes that the RX list then shows.
struct Crafted {
    std::vector<ReportPacket> packets;
    std::vector<std::uint8_t> shown;

    // Empty bytes mean that the packet must leave the list as it was.
    void Add(const ReportPacket& packet, const std::vector<std::uint8_t>& bytes) {
        packets.push_back(packet);
        shown.insert(shown.end(), bytes.begin(), bytes.end());
    }
};

struct PayloadCase {
    const char* name;
    Crafted (*craft)();
};

const PayloadCase kCases[] = {
    {"LengthZeroOnAnEmptyLineChangesNothing",
     [] {
         Crafted crafted;
         crafted.Add(Report(0, 0xA0), {});
         // The list must show 7E alone: a byte taken from the zero-length report would stand
         // before it.
         crafted.Add(Report(1, kMarker), {kMarker});
         return crafted;
     }},
    {"LengthZeroOnAPartLineChangesNothing",
     [] {
         Crafted crafted;
         crafted.Add(Report(3, 0xA1), PayloadOf(0xA1, 3));
         // The payloads start at 0 to 49, yet the list must read A1 A2 A3 7E at the end.
         for (int i = 0; i < 50; ++i) {
             crafted.Add(Report(0, static_cast<std::uint8_t>(i)), {});
         }
         crafted.Add(Report(1, kMarker), {kMarker});
         return crafted;
     }},
    {"Lengths32To255ShowTheir31Bytes",
     [] {
         Crafted crafted;
         for (int nLength = 32; nLength <= 255; ++nLength) {
             // The cast wraps at 256: length 32 starts at E0 and 33 at E7, so a lost or repeated
             // report shifts what the list shows.
             const auto first = static_cast<std::uint8_t>(nLength * 7);
             crafted.Add(Report(static_cast<std::uint8_t>(nLength), first),
                         PayloadOf(first, kPayload));
         }
         return crafted;
     }},
    // A read of fewer bytes than a report: what the read did not fill is zero, never the
    // previous report's bytes.
    {"AShortReportWithLength200ShowsNoStaleBytes",
     [] {
         Crafted crafted;
         crafted.Add(Report(31, 0xE0), PayloadOf(0xE0, kPayload));
         std::vector<std::uint8_t> shown = {0xB1, 0xB2, 0xB3, 0xB4};
         // Four bytes sent and 27 zeros; bytes left from the report before would show as E4 and
         // up.
         shown.resize(kPayload, 0);
         crafted.Add({200, 0xB1, 0xB2, 0xB3, 0xB4}, shown);
         return crafted;
     }},
    // A packet longer than a report: the read takes a report's worth, and the rest is gone.
    {"APacketLongerThanAReportShows31Bytes",
     [] {
         Crafted crafted;
         ReportPacket packet = Report(255, 0x40);
         // The 32 bytes grow to 48, and none of the 16 added CC bytes may show, neither here nor
         // before the marker.
         packet.resize(48, 0xCC);
         crafted.Add(packet, PayloadOf(0x40, kPayload));
         crafted.Add(Report(1, kMarker), {kMarker});
         return crafted;
     }},
};

// Names the case in test listings.
void PrintTo(const PayloadCase& payloadCase, std::ostream* pOut) {
    *pOut << payloadCase.name;
}

class PayloadLengthTest : public CPtyBridgeTest, public testing::WithParamInterface<PayloadCase> {};

TEST_P(PayloadLengthTest, ShowsWhatTheReportHolds) {
    const Crafted crafted = GetParam().craft();
    // The bridge is attached when this constructor returns, so it exists before the dialog is
    // made.
    CScriptedBridgeProcess scripted(m_bridges.Dir(), "scripted", crafted.packets);
    CTavrinDlg dlg;
    RunDialog(dlg, [&] {
        Button(dlg, IDC_BTN_START)->click();
        ASSERT_TRUE(dlg.IsRunning());
        // The bridge counts a packet once for each handle that took it, so this number also shows
        // that a single handle received the script.
        EXPECT_EQ(scripted.Process().WaitForLine("sent "),
                  "sent " + std::to_string(crafted.packets.size()));
        const std::vector<std::u16string> expected = ExpectedRxLines(crafted.shown);
        EXPECT_TRUE(PumpUntil([&] { return RxLines(dlg) == expected; }));
        PumpFor(std::chrono::milliseconds(100)); // nothing more follows
        EXPECT_EQ(RxLines(dlg), expected);
        EXPECT_TRUE(dlg.IsRunning());
        Button(dlg, IDC_BTN_START)->click();
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join("; ").toStdString();
    EXPECT_TRUE(PumpUntil([&] { return scripted.Process().CountLines("close") == 3; }));
    ReportFigures(std::string("payload-") + GetParam().name,
                  std::string(GetParam().name) + ": " + std::to_string(crafted.packets.size()) +
                      " crafted input reports, " + std::to_string(crafted.shown.size()) +
                      " bytes shown as expected");
}

INSTANTIATE_TEST_SUITE_P(Crafted, PayloadLengthTest, testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
