// The TCP server of bridge-tty's network ports, on each system: its clients are
// CLoopbackClient, as a program that opens the port would be one.

#include "platform/TcpServer.h"

#include "tests/platform/LoopbackClient.h"
#include "tests/platform/ServerSideSocket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = CLoopbackClient::Bytes;

constexpr int kPatienceMs = CLoopbackClient::kPatienceMs;

// Takes what follows the last colon, so the colons inside an IPv6 address do no harm. An endpoint
// that ends in ":4000" gives 4000; text without digits there makes std::stoul throw.
std::uint16_t PortOf(const std::string& strEndpoint) {
    return static_cast<std::uint16_t>(std::stoul(strEndpoint.substr(strEndpoint.rfind(':') + 1)));
}

class TcpServerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string strError;
        // Port 0 lets the system choose a free port, so tests running side by side do not collide;
        // the number is read back from the endpoint.
        m_pServer = CTcpServer::Listen("127.0.0.1", 0, strError);
        ASSERT_NE(m_pServer, nullptr) << strError;
        m_nPort = PortOf(m_pServer->ListenEndpoint());
    }

    // Connects a client and has the server accept it.
    std::unique_ptr<CLoopbackClient> ConnectClient() {
        // One thread can play both sides, because the system completes a TCP connection in the
        // listen queue before the server accepts it. The wait then sees it as connecting, and only
        // AcceptWaiting makes it the server's client.
        auto pClient = std::make_unique<CLoopbackClient>(m_nPort);
        EXPECT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bConnecting);
        EXPECT_EQ(m_pServer->AcceptWaiting(kBusy), ETcpAccept::Accepted);
        return pClient;
    }

    // What the server receives within the patience, until nWanted bytes have come.
    Bytes ReceiveAtServer(std::size_t nWanted) {
        // TCP keeps no message bounds, so the bytes may come in several pieces. The loop ends
        // early on a timeout or a gone client and returns what it has. It may also return more
        // than nWanted, as a receive takes up to 256 bytes; callers compare the whole result, so
        // both missing and surplus bytes show.
        Bytes all;
        std::uint8_t buffer[256];
        while (all.size() < nWanted &&
               m_pServer->Wait(m_wake, true, false, kPatienceMs).bReadable) {
            const TcpTransfer got = m_pServer->Receive(buffer);
            if (got.bGone) {
                break;
            }
            all.insert(all.end(), buffer, buffer + got.nBytes);
        }
        return all;
    }

    static constexpr const char* kBusy = "the port is in use\r\n";
    CWakeEvent m_wake;
    std::unique_ptr<CTcpServer> m_pServer;
    std::uint16_t m_nPort = 0;
};

TEST_F(TcpServerTest, ListensOnTheAddressItWasGiven) {
    const std::string strEndpoint = m_pServer->ListenEndpoint();
    // Finding the text backwards from position 0 can only match at the start, which makes this a
    // test for a prefix.
    EXPECT_EQ(strEndpoint.rfind("127.0.0.1:", 0), 0u) << strEndpoint;
    EXPECT_NE(m_nPort, 0);
}

TEST_F(TcpServerTest, NothingHappeningTimesOut) {
    // A wait of 0 ms only looks: with no client and no signal, none of the four flags may be set.
    const TcpReadiness ready = m_pServer->Wait(m_wake, true, true, 0);
    EXPECT_FALSE(ready.bWoken || ready.bConnecting || ready.bReadable || ready.bWritable);
    EXPECT_FALSE(m_pServer->HasClient());
    // With nobody in the queue the call returns None instead of blocking.
    EXPECT_EQ(m_pServer->AcceptWaiting(kBusy), ETcpAccept::None);
}

TEST_F(TcpServerTest, WakeEventEndsTheWait) {
    // Signalled before the wait begins; the event keeps its state, so the wait still sees it.
    m_wake.Signal();
    EXPECT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bWoken);
}

TEST_F(TcpServerTest, AcceptsAClientWithNoDelayAndABoundedSendBuffer) {
    const auto pClient = ConnectClient();
    EXPECT_TRUE(m_pServer->HasClient());
    // The client's own address and port are what the server sees as its peer.
    EXPECT_EQ(m_pServer->ClientEndpoint(), pClient->LocalEndpoint());
    const std::optional<ServerSideSocket> server = ServerSideOf(pClient->LocalPort());
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->bNoDelay);
    // The size the server sets, not the system's own, which grows to megabytes as it tunes
    // itself to the traffic.
    EXPECT_EQ(server->nSendBufferBytes, 64 * 1024);
}

TEST_F(TcpServerTest, CarriesEveryByteValueBothWays) {
    const auto pClient = ConnectClient();
    // The full range includes NUL, line ends and 0xFF, so any translation or Telnet escaping on
    // the way would change the bytes.
    Bytes every(256);
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<std::uint8_t>(i);
    }
    ASSERT_EQ(pClient->Send(every), 256u);
    EXPECT_EQ(ReceiveAtServer(every.size()), every);

    // 256 bytes fit easily into the empty 64 KiB send buffer, so a single Send has to take them
    // whole.
    const TcpTransfer sent = m_pServer->Send(every);
    EXPECT_EQ(sent.nBytes, every.size());
    EXPECT_FALSE(sent.bGone);
    EXPECT_EQ(pClient->ReadExactly(every.size()), every);
}

TEST_F(TcpServerTest, SecondClientGetsTheBusyLineAndTheFirstGoesOn) {
    const auto pFirst = ConnectClient();
    CLoopbackClient second(m_nPort);
    // A Telnet client offers its options at once, before it reads anything.
    const std::uint8_t offer[] = {0xFF, 0xFB, 0x2C, 0xFF, 0xFD, 0x00};
    ASSERT_EQ(second.Send(offer), sizeof offer);
    ASSERT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bConnecting);
    EXPECT_EQ(m_pServer->AcceptWaiting(kBusy), ETcpAccept::Refused);
    // The bytes sent above may still be unread at the server. Closing a socket with unread data
    // resets the connection, and a reset can destroy the busy line before the client has read it;
    // the line must arrive whole all the same.
    const Bytes busy = second.ReadToEnd();
    EXPECT_EQ(std::string(busy.begin(), busy.end()), kBusy);

    // Refusing the second client must leave the first one in place, with data still passing both
    // ways.
    EXPECT_EQ(m_pServer->ClientEndpoint(), pFirst->LocalEndpoint());
    const std::uint8_t ping[] = {'p', 0xFF};
    ASSERT_EQ(pFirst->Send(ping), 2u);
    EXPECT_EQ(ReceiveAtServer(2), (Bytes{'p', 0xFF}));
    EXPECT_EQ(m_pServer->Send(ping).nBytes, 2u);
    EXPECT_EQ(pFirst->ReadExactly(2), (Bytes{'p', 0xFF}));
}

TEST_F(TcpServerTest, ClientLeavingFreesThePortForTheNext) {
    {
        // The client lives only in this block; its destruction is the leaving that the rest of the
        // test watches.
        const auto pFirst = ConnectClient();
        const std::uint8_t last[] = {'b', 'y', 'e'};
        ASSERT_EQ(pFirst->Send(last), 3u);
    }
    // What the client sent before it left still comes, then its leaving.
    EXPECT_EQ(ReceiveAtServer(3), (Bytes{'b', 'y', 'e'}));
    std::uint8_t buffer[16];
    // A client's leaving shows as readable, since the end of a stream wakes a wait just as data
    // does; Receive then tells the two apart.
    ASSERT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bReadable);
    EXPECT_TRUE(m_pServer->Receive(buffer).bGone);
    // Receive has dropped the client by itself: no DropClient is called before the next one is
    // accepted.
    EXPECT_FALSE(m_pServer->HasClient());
    EXPECT_EQ(m_pServer->ClientEndpoint(), "");

    const auto pNext = ConnectClient();
    EXPECT_EQ(m_pServer->ClientEndpoint(), pNext->LocalEndpoint());
}

TEST_F(TcpServerTest, ClientThatStopsReadingNeverBlocksTheSender) {
    const auto pClient = ConnectClient();
    const Bytes chunk(64 * 1024, 0x55);
    std::size_t nSent = 0;
    // The socket buffers fill within a few megabytes; each Send returns at once.
    for (int i = 0; i < 1000; ++i) {
        // The client reads nothing, so the buffers on both sides fill up. A send that takes less
        // than the 65536 bytes offered marks the point where they are full and ends the loop.
        const TcpTransfer sent = m_pServer->Send(chunk);
        ASSERT_FALSE(sent.bGone);
        nSent += sent.nBytes;
        if (sent.nBytes < chunk.size()) {
            break;
        }
    }
    // Fewer bytes than 1000 whole chunks proves that a short send ended the loop, not its count.
    ASSERT_LT(nSent, 1000 * chunk.size());
    // A full buffer is not an error: Send takes nothing and returns at once, and the wait does not
    // call the client writable.
    EXPECT_EQ(m_pServer->Send(chunk).nBytes, 0u);
    EXPECT_FALSE(m_pServer->Wait(m_wake, true, true, 0).bWritable);

    // Once the client reads again, the socket takes bytes again.
    EXPECT_EQ(pClient->ReadExactly(nSent).size(), nSent);
    EXPECT_TRUE(m_pServer->Wait(m_wake, true, true, kPatienceMs).bWritable);
}

TEST_F(TcpServerTest, SendToAClientThatLeftSaysItIsGone) {
    {
        const auto pClient = ConnectClient();
        // Unread bytes make the close a reset, which the next sends see.
        const std::uint8_t unread[] = {1};
        ASSERT_EQ(m_pServer->Send(unread).nBytes, 1u);
        // Makes sure the byte has reached the client and lies unread there before the block closes
        // it.
        ASSERT_TRUE(pClient->WaitReadable(kPatienceMs));
    }
    const std::uint8_t bytes[] = {2};
    bool bGone = false;
    // The reset needs a moment to arrive, and a send before that can still succeed. Up to 100
    // sends are tried, with waits of at most 10 ms between them that serve only as pauses.
    for (int i = 0; i < 100 && !bGone; ++i) {
        bGone = m_pServer->Send(bytes).bGone;
        m_pServer->Wait(m_wake, true, false, 10);
    }
    EXPECT_TRUE(bGone);
    // A send may run on another thread than the owner's wait: the client stays until the
    // owner drops it.
    EXPECT_TRUE(m_pServer->HasClient());
    EXPECT_TRUE(m_pServer->Send(bytes).bGone);
    // From here there is no client at all, and Send still answers with bGone instead of failing.
    m_pServer->DropClient();
    EXPECT_FALSE(m_pServer->HasClient());
    EXPECT_TRUE(m_pServer->Send(bytes).bGone);
}

struct ListenFailureCase {
    const char* name;
    const char* address;
    const char* message; // what the message begins with
};

void PrintTo(const ListenFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// A name is refused rather than looked up; the second address belongs to a range reserved for
// documentation, so no interface should carry it; the third has a part above 255.
const ListenFailureCase kListenFailures[] = {
    {"HostNameIsNotAnAddress", "localhost", "cannot listen on localhost:"},
    {"AddressOfNoInterface", "192.0.2.1", "cannot listen on 192.0.2.1:"},
    {"MalformedAddress", "127.0.0.256", "cannot listen on 127.0.0.256:"},
};

class TcpListenFailureTest : public testing::TestWithParam<ListenFailureCase> {};

TEST_P(TcpListenFailureTest, SaysWhereAndWhy) {
    const ListenFailureCase& c = GetParam();
    std::string strError;
    EXPECT_EQ(CTcpServer::Listen(c.address, 4000, strError), nullptr);
    EXPECT_EQ(strError.rfind(c.message, 0), 0u) << strError;
    // The six characters are the port and its separator, "4000: ". A longer message therefore has
    // some text of the reason after them.
    EXPECT_GT(strError.size(), std::strlen(c.message) + 6) << "the reason follows: " << strError;
}

INSTANTIATE_TEST_SUITE_P(Cases, TcpListenFailureTest, testing::ValuesIn(kListenFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TcpListenTest, PortInUseIsRefused) {
    std::string strError;
    const std::unique_ptr<CTcpServer> pFirst = CTcpServer::Listen("127.0.0.1", 0, strError);
    ASSERT_NE(pFirst, nullptr) << strError;
    const std::uint16_t nPort = PortOf(pFirst->ListenEndpoint());
    // The first server is still in scope and holds the port, so this Listen must fail and fill
    // strError with the address, the port and the system's reason.
    EXPECT_EQ(CTcpServer::Listen("127.0.0.1", nPort, strError), nullptr);
    EXPECT_EQ(strError,
              "cannot listen on 127.0.0.1:" + std::to_string(nPort) + ": " + AddressInUseReason());
}

TEST(TcpListenTest, ListensOnIpv6Loopback) {
    std::string strError;
    const std::unique_ptr<CTcpServer> pServer = CTcpServer::Listen("::1", 0, strError);
    ASSERT_NE(pServer, nullptr) << strError;
    // An IPv6 address is put in brackets, which keeps its own colons apart from the one before the
    // port.
    EXPECT_EQ(pServer->ListenEndpoint().rfind("[::1]:", 0), 0u) << pServer->ListenEndpoint();
}

} // namespace
