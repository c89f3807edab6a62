// bridge-tty's parts on their own that every system has: the command line, the backlog.

#include "tools/bridge-tty/BridgeTtyOptions.h"
#include "tools/bridge-tty/ByteBacklog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks bridge-tty's command line and its byte backlog directly, with no bridge or child process.
// The option tests go through one helper that returns the parsed options, or nothing on failure,
// and discards the error text. The backlog test drives a single object through fill, overflow,
// drain, refill and purge, so each stage depends on the state the one before it left.
std::optional<BridgeTtyOptions> Parse(std::vector<const char*> args) {
    std::string strError;
    return ParseBridgeTtyOptions(args, strError);
}

TEST(BridgeTtyOptionsTest, ValuesComeAfterTheOptionOrAnEqualsSign) {
    const std::optional<BridgeTtyOptions> defaults = Parse({});
    // Fatal on failure, because the lines below dereference the optional.
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->nBridge, 1);
    EXPECT_EQ(defaults->nBaud, 9600U);
    EXPECT_FALSE(defaults->bTwoStopBits);
    EXPECT_EQ(defaults->eParity, EParity::None);
    EXPECT_EQ(defaults->nBacklogBytes, 16U * 1024 * 1024);
    EXPECT_EQ(defaults->strLink, "");

    // Both spellings are mixed in one call. The link's value has an equals sign of its own, so
    // only the first one may split the argument: "--link=/x/y=z" gives "/x/y=z".
    const std::optional<BridgeTtyOptions> given =
        Parse({"--bridge", "3", "--link=/x/y=z", "--parity", "even", "--baud=250000", "--stop-bits",
               "2", "--backlog", "4096"});
    ASSERT_TRUE(given);
    EXPECT_EQ(given->nBridge, 3);
    EXPECT_EQ(given->strLink, "/x/y=z");
    EXPECT_EQ(given->eParity, EParity::Even);
    EXPECT_EQ(given->nBaud, 250000U);
    EXPECT_TRUE(given->bTwoStopBits);
    EXPECT_EQ(given->nBacklogBytes, 4096U);

    const std::optional<BridgeTtyOptions> odd = Parse({"--parity=odd", "--stop-bits=1"});
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->eParity, EParity::Odd);
    EXPECT_FALSE(odd->bTwoStopBits);
}

struct ListenCase {
    std::vector<const char*> args;
    ETtyPort ePort;
    const char* pszAddress;
    bool bAddressNamed;
    // Zero both when no network port is asked for and when port 0 is; ePort tells these apart.
    std::uint16_t nPort;
};

// The loopback unless an address is named; IPv6 in brackets, which are not kept.
TEST(BridgeTtyOptionsTest, NetworkPortsListenOnTheLoopbackUnlessAnAddressIsNamed) {
    const ListenCase cases[] = {
        {{}, ETtyPort::Pty, "127.0.0.1", false, 0},
        {{"--rfc2217", "4000"}, ETtyPort::Rfc2217, "127.0.0.1", false, 4000},
        {{"--rfc2217=0"}, ETtyPort::Rfc2217, "127.0.0.1", false, 0},
        {{"--tcp", "0.0.0.0:65535"}, ETtyPort::Tcp, "0.0.0.0", true, 65535},
        {{"--rfc2217", "[::1]:4000"}, ETtyPort::Rfc2217, "::1", true, 4000},
        {{"--tcp=[::]:1"}, ETtyPort::Tcp, "::", true, 1},
        {{"--tcp", "127.0.0.1:4001"}, ETtyPort::Tcp, "127.0.0.1", true, 4001},
    };
    for (const ListenCase& listenCase : cases) {
        const std::optional<BridgeTtyOptions> options = Parse(listenCase.args);
        ASSERT_TRUE(options) << testing::PrintToString(listenCase.args);
        EXPECT_EQ(options->ePort, listenCase.ePort);
        EXPECT_EQ(options->strListenAddress, listenCase.pszAddress);
        EXPECT_EQ(options->bAddressNamed, listenCase.bAddressNamed);
        EXPECT_EQ(options->nListenPort, listenCase.nPort);
    }
}

TEST(ByteBacklogTest, KeepsTheOldestBytesInOrderUpToItsBound) {
    CByteBacklog backlog(200000);
    std::vector<std::uint8_t> vAll(250000);
    // The values wrap after 255, so the pattern repeats every 256 bytes.
    std::iota(vAll.begin(), vAll.end(), std::uint8_t{0});
    std::size_t nDropped = 0;
    // 31 does not divide the bound: 6451 pieces make 199981 bytes, so the next piece has 19 bytes
    // kept and 12 dropped. The last piece is only 16 bytes.
    for (std::size_t nAt = 0; nAt < vAll.size(); nAt += 31) {
        nDropped += backlog.Append(
            std::span(vAll).subspan(nAt, std::min<std::size_t>(31, vAll.size() - nAt)));
    }
    EXPECT_EQ(nDropped, 50000U);
    EXPECT_EQ(backlog.Size(), 200000U);

    // Taken in uneven pieces, across the blocks it keeps them in.
    std::vector<std::uint8_t> vTaken;
    while (!backlog.IsEmpty()) {
        const std::span<const std::uint8_t> front = backlog.Front();
        // The cap keeps a take within the front span. Given enough bytes there, the takes run
        // 1000, 1006, 1004, so they drift against any block edges.
        const std::size_t nTake = std::min<std::size_t>(front.size(), 1000 + vTaken.size() % 7);
        vTaken.insert(vTaken.end(), front.begin(), front.begin() + static_cast<long>(nTake));
        backlog.Consume(nTake);
    }
    EXPECT_TRUE(std::equal(vTaken.begin(), vTaken.end(), vAll.begin(), vAll.begin() + 200000));
    EXPECT_EQ(vTaken.size(), 200000U);

    // Room again once taken.
    EXPECT_EQ(backlog.Append(std::span(vAll).first(10)), 0U);
    EXPECT_EQ(backlog.Front().size(), 10U);

    // A purge forgets what is kept, across blocks, and the bound is whole again.
    EXPECT_EQ(backlog.Append(std::span(vAll).subspan(10, 100000)), 0U);
    backlog.Clear();
    EXPECT_TRUE(backlog.IsEmpty());
    EXPECT_TRUE(backlog.Front().empty());
    // One byte over the bound. Had the 100010 purged bytes still counted, 100011 would be dropped
    // instead of 1.
    EXPECT_EQ(backlog.Append(std::span(vAll).first(200001)), 1U);
    EXPECT_EQ(backlog.Front()[0], 0U);
}

} // namespace
