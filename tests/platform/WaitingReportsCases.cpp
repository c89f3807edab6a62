/*
 * Sends numbered reports through a CReportPair and takes them back with ReadWaitingReports,
 * checking the reports, their number and the result that comes with them. Read means that more may
 * wait, TimedOut that nothing is left, and Gone that the bridge was unplugged. Sent and Expected
 * compute both sides of a report from its number, so the tests need only track numbers. The cases
 * multiply the handle kinds by the way of taking and the report lengths, and a derived fixture
 * mixes a short report among whole ones.
 */
#include "platform/ReportIo.h"
#include "tests/platform/ReportPair.h"
#include "tests/support/ByteSequence.h"
#include "tests/support/ReportOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// The reports that have come already, taken as the channel's messages (a socket's in one
// call, a pipe's peeked) or read one at a time as from a device: the same reports, in
// order, and the same word on what is left, on every kind of handle (ReportPair.h).

namespace {

struct WaitingCase {
    std::string kind;
    bool bMessages;
    // Reports of 1 to 32 bytes, rather than the whole 32 bytes of a report whose payload is
    // 1 to 31 bytes long: so that a short report's tail shows.
    bool bShortReports;
};

// Serves as the test's name too, so it holds only letters and digits as GoogleTest wants, provided
// the kind does, and differs for each combination.
std::string NameOf(const WaitingCase& c) {
    return c.kind + (c.bMessages ? "AsMessages" : "OneAtATime") +
           (c.bShortReports ? "ShortReports" : "WholeReports");
}

void PrintTo(const WaitingCase& c, std::ostream* os) {
    *os << NameOf(c);
}

// Multiplies the handle kinds by both ways of taking and by the given lengths: one kind with
// {false, true} gives four cases.
std::vector<WaitingCase> WaitingCases(std::initializer_list<bool> shortReports) {
    std::vector<WaitingCase> cases;
    for (const std::string& kind : ReportPairKinds()) {
        for (bool bMessages : {true, false}) {
            for (bool bShortReports : shortReports) {
                cases.push_back({kind, bMessages, bShortReports});
            }
        }
    }
    return cases;
}

std::string WaitingCaseName(const testing::TestParamInfo<WaitingCase>& testCase) {
    return NameOf(testCase.param);
}

class WaitingReportsTest : public testing::TestWithParam<WaitingCase> {
protected:
    // Report i: its bytes after the report identifier, and the report as it is read.
    static std::vector<std::uint8_t> Sent(std::uint8_t i) {
        // The length follows the number and starts again after 32: report 0 is one byte, report 31
        // is 32 bytes, report 33 is two bytes of value 33.
        if (GetParam().bShortReports) {
            return std::vector<std::uint8_t>(1 + i % 32, i);
        }
        const DataReport report = Expected(i);
        return {report.begin() + 1, report.end()};
    }
    static DataReport Expected(std::uint8_t i) {
        if (GetParam().bShortReports) {
            // Index 0 stays zero for the identifier and the bytes behind the sent ones stay zero
            // too: report 4 is a zero, five bytes of 4, then zeros. At most 32 bytes are filled,
            // which just fits behind the identifier.
            DataReport report{};
            std::fill_n(report.begin() + 1, 1 + i % 32, i);
            return report;
        }
        return ReportOf(ByteSequence(1 + i % 31, i));
    }
    void Send(std::uint8_t first, std::uint8_t count) {
        // The sum is computed as int while i has 8 bits, so first + count must not exceed 255;
        // beyond that i would wrap to 0 and the loop would not end.
        for (std::uint8_t i = first; i < first + count; ++i) {
            ASSERT_TRUE(m_pair.Send(Sent(i)));
        }
    }
    // The size of the vector is the room offered to the call; it is not shrunk here, so callers go
    // by nRead.
    WaitingReports Take(std::vector<DataReport>& reports) {
        return ReadWaitingReports(m_pair.Handle(), reports, m_wake, GetParam().bMessages);
    }

    CReportPair m_pair{GetParam().kind};
    CWakeEvent m_wake;
};

TEST_P(WaitingReportsTest, TakesWhatHasComeInOrderAndSaysWhenNothingIsLeft) {
    Send(0, 5);
    // Room for eight and only five sent: the call stops because the reports run out, not the room,
    // and so must say TimedOut. The filler exposes tails that were not cleared.
    std::vector<DataReport> reports(8);
    for (DataReport& report : reports) {
        report.fill(0x77);
    }
    const WaitingReports waiting = Take(reports);
    ASSERT_EQ(waiting.nRead, 5u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
    for (std::uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[i], Expected(i)) << "report " << int(i);
    }
}

TEST_P(WaitingReportsTest, AFullBufferLeavesTheRestForTheNextCall) {
    struct Case {
        std::uint8_t nSent;
        std::size_t nRoom;
    };
    // More than one call of the socket's takes, and a few reports more than fit.
    for (const Case& c : {Case{100, 70}, Case{12, 5}}) {
        // Numbers start at 0 again for the second case, which works because the first one is
        // drained to the end.
        Send(0, c.nSent);
        std::vector<DataReport> reports(c.nRoom);
        WaitingReports waiting = Take(reports);
        ASSERT_GT(waiting.nRead, 0u) << int(c.nSent) << " sent";
        // The buffer is smaller than what was sent, so the first call cannot have emptied the
        // handle.
        EXPECT_EQ(waiting.result, ReportReadResult::Read) << "the rest waits";
        std::size_t nTaken = 0;
        for (;;) {
            for (std::size_t i = 0; i < waiting.nRead; ++i) {
                // The position in this buffer plus the reports of earlier calls gives the number
                // sent. In the case of 12 with room for 5, a second call that starts after five
                // reports begins with number 5.
                const auto n = static_cast<std::uint8_t>(nTaken + i);
                EXPECT_EQ(reports[i], Expected(n)) << "report " << int(n);
            }
            nTaken += waiting.nRead;
            // The second condition stops the loop if more reports come than were sent, as when one
            // is given twice; the check of nTaken then fails instead of the test running on.
            if (waiting.result != ReportReadResult::Read || nTaken > c.nSent) {
                break;
            }
            waiting = Take(reports);
        }
        EXPECT_EQ(nTaken, c.nSent);
        EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
    }
}

TEST_P(WaitingReportsTest, AnUnpluggedBridgeIsGoneAfterWhatItSent) {
    Send(0, 3);
    m_pair.CloseBridge();
    std::vector<DataReport> reports(8);
    const WaitingReports waiting = Take(reports);
    ASSERT_EQ(waiting.nRead, 3u);
    // The same call that brings the last three reports also tells of the unplug, so no further
    // call is needed to learn it.
    EXPECT_EQ(waiting.result, ReportReadResult::Gone);
    EXPECT_EQ(reports[2], Expected(2));
}

TEST_P(WaitingReportsTest, NothingWaitingIsNoWait) {
    std::vector<DataReport> reports(8);
    // No time limit is passed, yet the call must come back by itself on an empty handle.
    const WaitingReports waiting = Take(reports);
    EXPECT_EQ(waiting.nRead, 0u);
    EXPECT_EQ(waiting.result, ReportReadResult::TimedOut);
}

INSTANTIATE_TEST_SUITE_P(Handles, WaitingReportsTest,
                         testing::ValuesIn(WaitingCases({false, true})), WaitingCaseName);

// Whole reports that wait are taken together; a shorter one keeps its place, and the
// handle still gives one report a read afterwards.
class ShortAmongWholeReportsTest : public WaitingReportsTest {};

TEST_P(ShortAmongWholeReportsTest, AShortReportKeepsItsPlace) {
    const std::vector<std::uint8_t> shortSent{1, 0x42};
    const DataReport shortReport = ReportOf({0x42});
    struct Case {
        const char* name;
        std::size_t nBefore;
        std::size_t nAfter;
    };
    for (const Case& sent : {Case{"first", 0, 4}, Case{"among them", 3, 2}, Case{"last", 4, 0}}) {
        // The numbers run on across the short report: for "among them" the order sent is 0, 1, 2,
        // the short one, 3, 4.
        Send(0, static_cast<std::uint8_t>(sent.nBefore));
        ASSERT_TRUE(m_pair.Send(shortSent));
        Send(static_cast<std::uint8_t>(sent.nBefore), static_cast<std::uint8_t>(sent.nAfter));
        std::vector<DataReport> reports(8);
        std::vector<DataReport> taken;
        WaitingReports waiting;
        // A take may end at the short report with Read, so the parts are joined until nothing is
        // left. The size limit ends the loop at six reports, the most that a case here sends.
        do {
            waiting = Take(reports);
            taken.insert(taken.end(), reports.begin(), reports.begin() + waiting.nRead);
        } while (waiting.result == ReportReadResult::Read && taken.size() <= 5);
        std::vector<DataReport> expected;
        for (std::uint8_t i = 0; i < sent.nBefore + sent.nAfter; ++i) {
            expected.push_back(Expected(i));
        }
        // Puts the short report at the index equal to the number of whole ones sent before it.
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(sent.nBefore), shortReport);
        EXPECT_EQ(taken, expected) << "the short report " << sent.name;
        EXPECT_EQ(waiting.result, ReportReadResult::TimedOut) << sent.name;
    }
    // A take of whole reports comes first, so that the single reads below show whether it left the
    // handle in a different mode.
    Send(7, 2);
    std::vector<DataReport> reports(8);
    ASSERT_EQ(Take(reports).nRead, 2u);
    const DataReport whole = ReportOf(ByteSequence(kMaxPayload, 9));
    ASSERT_TRUE(m_pair.Send(shortSent));
    ASSERT_TRUE(m_pair.Send({whole.begin() + 1, whole.end()}));
    DataReport report{};
    report.fill(0x77);
    // Two reports wait, the short one in front; the read must return it alone, with the filler
    // cleared, and leave the whole one for the next read.
    ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, shortReport) << "a read after the take gives one report";
    ASSERT_EQ(ReadReport(m_pair.Handle(), report, m_wake), ReportReadResult::Read);
    EXPECT_EQ(report, whole);
}

// Only the cases with whole reports, since the short one must be the sole report of less than full
// length.
INSTANTIATE_TEST_SUITE_P(Handles, ShortAmongWholeReportsTest,
                         testing::ValuesIn(WaitingCases({false})), WaitingCaseName);

} // namespace
