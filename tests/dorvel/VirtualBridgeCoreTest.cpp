/*
 * Checks how a bridge gets its name, without processes or sockets. One test feeds fixed moments to
 * MakeUniqueBridgeName and compares the text. The others call Attach on a loopback core with a
 * listener that refuses the first few names, then look at the names tried and the events printed.
 */
#include "dorvel/VirtualBridgeCore.h"
#include "dorvel/LoopbackUart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono;

struct NameCase {
    const char* pszWhy;
    sys_days day;
    nanoseconds sinceMidnight;
    const char* pszName;
};

TEST(VirtualBridgeCoreTest, MadeUpNameSpellsTheUtcMomentToTheNanosecond) {
    const NameCase cases[] = {
        {"an afternoon", sys_days{2027y / 1 / 3}, 22h + 6min + 39s + 123456789ns,
         "vb-20270103T220639.123456789Z"},
        {"midnight, a whole second", sys_days{2024y / 2 / 29}, 0ns,
         "vb-20240229T000000.000000000Z"},
        {"the last nanosecond of a year", sys_days{1999y / 12 / 31},
         23h + 59min + 59s + 999999999ns, "vb-19991231T235959.999999999Z"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.pszWhy);
        // The cast is needed where system_clock ticks more coarsely than a nanosecond, as such a
        // conversion is not implicit.
        EXPECT_EQ(
            MakeUniqueBridgeName(system_clock::time_point(
                duration_cast<system_clock::duration>(c.day.time_since_epoch() + c.sinceMidnight))),
            c.pszName);
    }
}

class VirtualBridgeCoreAttachTest : public ::testing::Test {
protected:
    VirtualBridgeCoreAttachTest()
        : m_core(std::make_unique<CLoopbackUart>(),
                 {[this](const std::string& strLine) { m_vEvents.push_back(strLine); }, {}}, {}) {}

    // Attaches with a listener that refuses the first nRefusals names it is given.
    bool Attach(const std::string& strName, int nRefusals) {
        std::string strError;
        return m_core.Attach(
            strName, [](std::string&) { return true; },
            [&](const std::string& strTry, std::string& strWhy) {
                m_vTried.push_back(strTry);
                // The name was recorded just before, so the size counts this try: with nRefusals 1
                // the first try is refused (1 <= 1) and the second accepted (2 > 1). The list is
                // never cleared, so call Attach once per test.
                if (static_cast<int>(m_vTried.size()) <= nRefusals) {
                    strWhy = "taken: " + strTry;
                    return false;
                }
                return true;
            },
            strError);
    }

    std::vector<std::string> m_vEvents;
    std::vector<std::string> m_vTried;
    // Declared last, so the event list its callback writes to is built before it and destroyed
    // after it.
    CVirtualBridgeCore m_core;
};

TEST_F(VirtualBridgeCoreAttachTest, MadeUpNameThatClashesIsMadeAgain) {
    ASSERT_TRUE(Attach("", 1));
    ASSERT_EQ(m_vTried.size(), 2u);
    EXPECT_EQ(m_core.Name(), m_vTried[1]);
    EXPECT_EQ(m_vEvents, std::vector<std::string>{"attached " + m_vTried[1] + " loopback"});
}

// A fourth try would be accepted, so the failure shows that the core stopped asking after the
// third.
TEST_F(VirtualBridgeCoreAttachTest, MadeUpNameGivesUpAfterThreeClashes) {
    EXPECT_FALSE(Attach("", 3));
    EXPECT_EQ(m_vTried.size(), 3u);
    EXPECT_TRUE(m_vEvents.empty());
}

TEST_F(VirtualBridgeCoreAttachTest, NameGivenIsTriedOnceAndNeverChanged) {
    EXPECT_FALSE(Attach("bench-a", 1));
    EXPECT_EQ(m_vTried, std::vector<std::string>{"bench-a"});
    EXPECT_TRUE(m_vEvents.empty());
}

} // namespace
