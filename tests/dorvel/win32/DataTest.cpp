// Reports on a Windows handle's pipe: what a HID read returns, payloads in one report,
// more handles than the bridge can wait on, and writes the bridge drops. What holds on
// every system is in DataCases.cpp.

#include "tests/dorvel/HandleFixtures.h"
#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using DataTest = TOneHandleFixture<CBridgeTest>;

TEST_F(DataTest, InputReportIsWhatAHidReadReturns) {
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport("hi")), ERROR_SUCCESS);
    // Three rows of 11 make 33 bytes: report identifier 0, payload length 2, the two characters,
    // then 29 zeros. The whole vector is compared, so a report of another size or with leftover
    // bytes in its tail fails too.
    const std::vector<std::uint8_t> vExpected{0x00, 0x02, 'h', 'i', 0, 0, 0, 0, 0, 0, 0,
                                              0,    0,    0,   0,   0, 0, 0, 0, 0, 0, 0,
                                              0,    0,    0,   0,   0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadReport(m_hHandle, 5s).vBytes, vExpected);
}

class LoopbackPayloadTest : public DataTest, public testing::WithParamInterface<std::string> {};

TEST_P(LoopbackPayloadTest, PayloadComesBackInOneReport) {
    // The write comes back to the handle that made it, so one handle is enough to check both
    // directions.
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport(GetParam())), ERROR_SUCCESS);
    const ReadResult result = ReadReport(m_hHandle, 5s);
    EXPECT_EQ(result.nError, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(result.vBytes, InputReport(GetParam()));
}

// The lone zero byte is built by count, since a plain literal would end at it and give an empty
// string. The last value has 10 digits and 21 letters, 31 bytes, which is the most that fits in 33
// after the identifier and the length.
INSTANTIATE_TEST_SUITE_P(Payloads, LoopbackPayloadTest,
                         testing::Values(std::string(1, '\0'), "x", "hello bridge",
                                         std::string("0123456789abcdefghijklmnopqrstu")));

// The bridge waits on at most 64 events at once; with this many handles it has more.
TEST_F(DataTest, HandlesBeyondTheBridgesWaitLimitAllReceiveEveryReport) {
    std::vector<void*> vHandles{m_hHandle};
    // The fixture's handle counts as one of the 40, so 39 more are opened here.
    while (vHandles.size() < 40) {
        vHandles.push_back(OpenAt(0));
        ASSERT_NE(vHandles.back(), nullptr) << vHandles.size();
    }
    // The second round shows that each handle still receives after its first report. The writer is
    // the handle opened last, and it is read along with the others.
    for (const std::string strText : {"first", "second"}) {
        ASSERT_EQ(WriteReport(vHandles.back(), OutputReport(strText)), ERROR_SUCCESS);
        for (std::size_t i = 0; i < vHandles.size(); ++i) {
            EXPECT_EQ(ReadReport(vHandles[i], 5s).vBytes, InputReport(strText)) << i;
        }
    }
}

struct BadWrite {
    const char* name;
    std::vector<std::uint8_t> vBytes;
};

// Builds a report whose length byte need not agree with its real size. nSize must be at least 2,
// because the first two bytes are written unconditionally.
std::vector<std::uint8_t> Report(std::uint8_t nId, std::uint8_t nLength, std::size_t nSize) {
    std::vector<std::uint8_t> vBytes(nSize, 'z');
    vBytes[0] = nId;
    vBytes[1] = nLength;
    return vBytes;
}

class BadWriteTest : public DataTest, public testing::WithParamInterface<BadWrite> {};

TEST_P(BadWriteTest, BridgeDropsItAndTheHandleGoesOn) {
    // The write itself succeeds even for a report the bridge will drop: success means only that
    // the pipe took all the bytes. The drop shows in the next read, which must time out.
    ASSERT_EQ(WriteReport(m_hHandle, GetParam().vBytes), ERROR_SUCCESS);
    EXPECT_EQ(ReadReport(m_hHandle, 200ms).nError, static_cast<DWORD>(WAIT_TIMEOUT));
    // A good report afterwards proves that the handle is still usable, and that nothing of the bad
    // one is left to arrive ahead of it.
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport("after")), ERROR_SUCCESS);
    EXPECT_EQ(ReadReport(m_hHandle, 5s).vBytes, InputReport("after"));
}

// Each case breaks one thing in an otherwise valid report: the identifier, the length byte or the
// total size. Length 32 is one more than the 31 bytes that follow the header, and sizes 32 and 34
// lie on either side of 33.
INSTANTIATE_TEST_SUITE_P(Writes, BadWriteTest,
                         testing::Values(BadWrite{"ReportIdentifierOne", Report(1, 3, 33)},
                                         BadWrite{"PayloadLengthZero", Report(0, 0, 33)},
                                         BadWrite{"PayloadLength32", Report(0, 32, 33)},
                                         BadWrite{"ThirtyTwoBytes", Report(0, 3, 32)},
                                         BadWrite{"ThirtyFourBytes", Report(0, 3, 34)},
                                         BadWrite{"LongerThanAnyRequest", Report(0, 3, 200)},
                                         BadWrite{"Empty", {}}),
                         [](const testing::TestParamInfo<BadWrite>& param) {
                             // GoogleTest makes this part of the test's name, so the names must be
                             // unique and hold no spaces or punctuation.
                             return param.param.name;
                         });

} // namespace
