// A connection's two handles, opened by walking to a position, and the configuration report.
#include "bridge/BridgeConnection.h"
#include "bridge/UartConfigReport.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/VirtualBridges.h"

#include <gtest/gtest.h>

namespace {

class CoreConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_library.Bind(LibraryBesideTheProgram()), BridgeBinding::Bound);
    }

    // Every handle the bridge saw opened has been closed.
    static bool AllClosed(CChildProcess& bridge) {
        // The two counts are a snapshot of a log that another process writes, so the tests wait
        // for the closes they expect before they compare.
        return bridge.CountLines("open") == bridge.CountLines("close");
    }

    CVirtualBridges m_bridges;
    CBridgeLibrary m_library;
};

TEST_F(CoreConnectionTest, OpensBothHandlesOnTheBridgeAtItsPosition) {
    CChildProcess& first = m_bridges.Attach();
    CChildProcess& second = m_bridges.Attach();
    EXPECT_EQ(CountBridges(m_library), 2);
    CBridgeConnection connection(m_library);
    // Position 1 is the second bridge. The count opened each bridge once and each of the two
    // handles takes a walk, so the first bridge logs 1 + 2 = 3 closes, and the second 3 opens with
    // 1 close.
    ASSERT_TRUE(connection.Open(1));
    EXPECT_TRUE(connection.IsOpen());
    EXPECT_NE(connection.TxHandle(), connection.RxHandle());
    // The walks passed the first bridge and left nothing open on it; the second holds the
    // connection's two handles besides the count's, which is closed.
    EXPECT_TRUE(WaitForCount(first, "close", 3)) << first.Summary();
    EXPECT_TRUE(AllClosed(first));
    EXPECT_TRUE(WaitForCount(second, "open", 3)) << second.Summary();
    EXPECT_EQ(second.CountLines("close"), 1u);
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_TRUE(WaitForCount(second, "close", 3)) << second.Summary();
}

TEST_F(CoreConnectionTest, APositionWithoutABridgeLeavesNothingOpen) {
    CChildProcess& bridge = m_bridges.Attach();
    CBridgeConnection connection(m_library);
    EXPECT_FALSE(connection.Open(1));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(connection.Number(), 0u) << "a failed open is no connection";
    // The only bridge is at position 0, so the search for position 1 must close whatever it opened
    // on the way.
    EXPECT_TRUE(WaitForCount(bridge, "close", 2)) << bridge.Summary();
    EXPECT_TRUE(AllClosed(bridge));
}

TEST_F(CoreConnectionTest, EachOpenIsANewConnectionAndTheDestructorCloses) {
    CChildProcess& bridge = m_bridges.Attach();
    {
        CBridgeConnection connection(m_library);
        ASSERT_TRUE(connection.Open(0));
        EXPECT_EQ(connection.Number(), 1u);
        connection.Close();
        ASSERT_TRUE(connection.Open(0));
        // Close does not start the numbers again: the second open gets 2.
        EXPECT_EQ(connection.Number(), 2u);
    }
    // Two opens of two handles each make 4 closes, the first pair from Close and the second from
    // the destructor at the end of the block.
    EXPECT_TRUE(WaitForCount(bridge, "close", 4)) << bridge.Summary();
    EXPECT_TRUE(AllClosed(bridge));
}

// The handles another connection opened become this one's, as a new connection; the
// other holds none, and each handle is closed once.
TEST_F(CoreConnectionTest, TakingOverAnotherConnectionsHandlesIsANewConnection) {
    CChildProcess& bridge = m_bridges.Attach();
    {
        CBridgeConnection connection(m_library);
        ASSERT_TRUE(connection.Open(0));
        CBridgeConnection other(m_library);
        ASSERT_TRUE(other.Open(0));
        const HANDLE hTx = other.TxHandle();
        const HANDLE hRx = other.RxHandle();
        connection.TakeOver(other);
        EXPECT_EQ(connection.Number(), 2u);
        EXPECT_EQ(connection.TxHandle(), hTx);
        EXPECT_EQ(connection.RxHandle(), hRx);
        EXPECT_FALSE(other.IsOpen());
        EXPECT_EQ(other.RxHandle(), nullptr);
        // The connection's first two handles are closed by the take-over.
        EXPECT_TRUE(WaitForCount(bridge, "close", 2)) << bridge.Summary();
    }
    EXPECT_TRUE(WaitForCount(bridge, "close", 4)) << bridge.Summary();
    EXPECT_TRUE(AllClosed(bridge));
}

TEST_F(CoreConnectionTest, TheConfigurationReportSetsTheUart) {
    CChildProcess& bridge = m_bridges.Attach({"--loopback"});
    CBridgeConnection connection(m_library);
    ASSERT_TRUE(connection.Open(0));
    EXPECT_TRUE(connection.Configure(BuildUartConfigReport(4, 1, 2)));
    // The arguments 4, 1 and 2 must reach the bridge as 115200 8E2, so both the building of the
    // report and its sending are covered.
    EXPECT_EQ(bridge.WaitForLine("config"), "config 115200 8E2");
}

} // namespace
