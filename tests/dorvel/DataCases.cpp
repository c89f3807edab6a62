// Reports through a loopback bridge, on every system: every byte written comes back, in
// order, and every handle on the bridge receives every input report.

#include "BridgeCaseFixture.h"
#include "tests/dorvel/HandleFixtures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using DataTest = TOneHandleFixture<CBridgeCaseFixture>;

TEST_F(DataTest, LoopbackSendsEveryByteBack) {
    std::string strBytes(31 * 20 + 5, '\0');
    for (std::size_t i = 0; i < strBytes.size(); ++i) {
        strBytes[i] = static_cast<char>(200 + i);
    }
    std::string strBack;
    for (std::size_t nAt = 0; nAt < strBytes.size(); nAt += 31) {
        const std::string strPart = strBytes.substr(nAt, 31);
        ASSERT_TRUE(SendText(m_hHandle, strPart));
        strBack += ReadText(m_hHandle, strPart.size());
    }
    EXPECT_EQ(strBack, strBytes);
}

TEST_F(DataTest, EveryHandleReceivesEveryReportInOrder) {
    std::vector<void*> vHandles{m_hHandle, OpenAt(0), OpenAt(0)};
    for (void* hHandle : vHandles) {
        ASSERT_NE(hHandle, nullptr);
    }
    const std::vector<std::string> vTexts{"one", "two", "three"};
    for (const std::string& strText : vTexts) {
        ASSERT_TRUE(SendText(vHandles[1], strText));
        // Each report is read before the next is written: the loopback would join bytes
        // that arrive within one poll into one report.
        EXPECT_EQ(ReadText(vHandles[1], strText.size()), strText);
    }
    for (void* hHandle : {vHandles[0], vHandles[2]}) {
        for (const std::string& strText : vTexts) {
            EXPECT_EQ(ReadText(hHandle, strText.size()), strText);
        }
        EXPECT_EQ(ReadText(hHandle, 1, 100ms), "");
    }
}

} // namespace
