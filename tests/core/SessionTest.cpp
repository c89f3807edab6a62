// A whole session with a bridge through the core alone, as a front end without a window
// runs it: bind, list, open, configure, write, read, unplug.
#include "bridge/BridgeConnection.h"
#include "bridge/UartConfigReport.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/VirtualBridges.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionTest, BindOpenConfigureWriteReadAndUnplug) {
    CVirtualBridges bridges;
    CChildProcess& bridge = bridges.Attach({"--loopback"});

    CBridgeLibrary library;
    ASSERT_EQ(library.Bind(LibraryBesideTheProgram()), BridgeBinding::Bound);
    EXPECT_EQ(CountBridges(library), 1);

    CBridgeConnection connection(library);
    ASSERT_TRUE(connection.Open(0));
    EXPECT_TRUE(connection.Configure(BuildUartConfigReport(1, 0, 1)));
    EXPECT_EQ(bridge.WaitForLine("config"), "config 19200 8O1");

    COwnerThread owner;
    CRxReader reader(1024);
    ASSERT_TRUE(reader.Start(connection.RxHandle(), owner.ReaderNotices()));

    // What goes out through the transmit handle comes back through the loopback.
    CTxSender sender(owner.SenderWaiting());
    const std::vector<std::uint8_t> bytes = StreamOf(31 * 20 + 11);
    const std::optional<OutputReports> converted = sender.Convert(TokensOf(bytes));
    ASSERT_TRUE(converted && !converted->error);
    EXPECT_EQ(sender.Send(connection.TxHandle(), converted->reports,
                          {[] { return true; }, [](const DataReport&) {}, [](std::size_t) {}}),
              CTxSender::Result::Sent);
    EXPECT_EQ(owner.ReadPayloads(reader, bytes.size()), bytes);

    bridges.Detach(0);
    EXPECT_TRUE(owner.WaitForGone());
    reader.Stop();
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
}

} // namespace
