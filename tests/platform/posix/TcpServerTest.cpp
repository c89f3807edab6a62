/*
 * Drives CTcpServer with real clients on the loopback, all from one thread in one process. The
 * fixture listens on a port the system picks, and the tests then go through Wait, AcceptWaiting,
 * Receive and Send in the order an owner would. They cover one client at a time, refusal of a
 * second, bytes carried unchanged, a client that stops reading and a client that leaves. Separate
 * tests without the fixture check the text of listen failures and an IPv6 address. Waits are
 * bounded, so a missing event shows as a failed check and not as a hang.
 */
#include "platform/TcpServer.h"

#include "platform/posix/UniqueFd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Long enough for anything on the loopback to have happened; no test waits it out.
constexpr int kPatienceMs = 5000;

sockaddr_in LoopbackAddress(std::uint16_t nPort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::uint16_t PortOf(const std::string& strEndpoint) {
    return static_cast<std::uint16_t>(std::stoul(strEndpoint.substr(strEndpoint.rfind(':') + 1)));
}

// A blocking client on the loopback, as a program that opens the port would be.
CUniqueFd Connect(std::uint16_t nPort) {
    CUniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = LoopbackAddress(nPort);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // This failure does not stop the test; the unconnected descriptor is still returned, and
        // later checks fail on it.
        ADD_FAILURE() << "connect: " << std::strerror(errno);
    }
    return fd;
}

// Builds the same text that ClientEndpoint is expected to give for this client.
std::string LocalEndpointOf(int fd) {
    sockaddr_in address{};
    socklen_t nLength = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nLength);
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// Everything the peer sends until it closes.
Bytes ReadToEnd(int fd) {
    Bytes all;
    std::uint8_t buffer[256];
    pollfd pfd{fd, POLLIN, 0};
    // The patience applies to each wait anew. A silent peer, an error and a close all end the
    // loop, so the result alone does not tell them apart.
    while (::poll(&pfd, 1, kPatienceMs) > 0) {
        const ssize_t nCount = ::recv(fd, buffer, sizeof buffer, 0);
        if (nCount <= 0) {
            break;
        }
        all.insert(all.end(), buffer, buffer + nCount);
    }
    return all;
}

// Gathers pieces until nWanted bytes are there, as TCP may split or join what was sent. If the
// peer closes or goes silent, the result is cut to what came, and the caller's comparison fails on
// the size.
Bytes ReadExactly(int fd, std::size_t nWanted) {
    Bytes all(nWanted);
    std::size_t nHave = 0;
    pollfd pfd{fd, POLLIN, 0};
    while (nHave<nWanted&& ::poll(&pfd, 1, kPatienceMs)> 0) {
        const ssize_t nCount = ::recv(fd, all.data() + nHave, nWanted - nHave, 0);
        if (nCount <= 0) {
            break;
        }
        nHave += static_cast<std::size_t>(nCount);
    }
    all.resize(nHave);
    return all;
}

// The server's socket of the connection whose far end is the client's local endpoint: the
// server runs in this process, so its descriptor is among ours.
int ServerSideOf(int nClientFd) {
    sockaddr_in client{};
    socklen_t nLength = sizeof client;
    ::getsockname(nClientFd, reinterpret_cast<sockaddr*>(&client), &nLength);
    // getpeername fails for numbers that are not connected sockets, which are skipped. Numbers
    // from 1024 up are not looked at.
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t nPeerLength = sizeof peer;
        // Both ports are in network byte order, so they compare without conversion.
        if (fd != nClientFd &&
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &nPeerLength) == 0 &&
            peer.sin_family == AF_INET && peer.sin_port == client.sin_port) {
            return fd;
        }
    }
    return -1;
}

class TcpServerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string strError;
        // Port 0 has the system choose a free port, so parallel runs do not collide; the real
        // number is then read from the endpoint.
        m_pServer = CTcpServer::Listen("127.0.0.1", 0, strError);
        ASSERT_NE(m_pServer, nullptr) << strError;
        m_nPort = PortOf(m_pServer->ListenEndpoint());
    }

    // Connects a client and has the server accept it.
    CUniqueFd ConnectClient() {
        CUniqueFd client = Connect(m_nPort);
        // The connection has to be seen by Wait before it is accepted, because AcceptWaiting
        // returns None when nobody is waiting. The patience covers the time the connection takes
        // to appear.
        EXPECT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bConnecting);
        EXPECT_EQ(m_pServer->AcceptWaiting(kBusy), ETcpAccept::Accepted);
        return client;
    }

    // What the server receives within the patience, until nWanted bytes have come.
    Bytes ReceiveAtServer(std::size_t nWanted) {
        Bytes all;
        std::uint8_t buffer[256];
        // Each round asks Wait first, so Receive is called only when something is there. A timeout
        // or a gone client ends the loop with fewer bytes than wanted.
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

    // Handed to every AcceptWaiting call, though only a refused client gets to read it.
    static constexpr const char* kBusy = "the port is in use\r\n";
    CWakeEvent m_wake;
    std::unique_ptr<CTcpServer> m_pServer;
    std::uint16_t m_nPort = 0;
};

TEST_F(TcpServerTest, ListensOnTheAddressItWasGiven) {
    const std::string strEndpoint = m_pServer->ListenEndpoint();
    EXPECT_EQ(strEndpoint.rfind("127.0.0.1:", 0), 0u) << strEndpoint;
    EXPECT_NE(m_nPort, 0);
}

TEST_F(TcpServerTest, NothingHappeningTimesOut) {
    // A timeout of 0 only looks at the state. Writability is asked for too, and must stay false
    // because there is no client to write to.
    const TcpReadiness ready = m_pServer->Wait(m_wake, true, true, 0);
    EXPECT_FALSE(ready.bWoken || ready.bConnecting || ready.bReadable || ready.bWritable);
    EXPECT_FALSE(m_pServer->HasClient());
    EXPECT_EQ(m_pServer->AcceptWaiting(kBusy), ETcpAccept::None);
}

TEST_F(TcpServerTest, WakeEventEndsTheWait) {
    // Signalled before the wait begins, so the event has to be remembered and not just wake a
    // thread that is already waiting.
    m_wake.Signal();
    EXPECT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bWoken);
}

TEST_F(TcpServerTest, AcceptsAClientWithNoDelayAndABoundedSendBuffer) {
    const CUniqueFd client = ConnectClient();
    EXPECT_TRUE(m_pServer->HasClient());
    EXPECT_EQ(m_pServer->ClientEndpoint(), LocalEndpointOf(client.Get()));
    const int fd = ServerSideOf(client.Get());
    ASSERT_GE(fd, 0);
    int nNoDelay = 0;
    socklen_t nLength = sizeof nNoDelay;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, &nLength), 0);
    EXPECT_NE(nNoDelay, 0);
    // Linux tells twice the size set, the part it keeps for its own bookkeeping counted; an
    // autotuned buffer grows to megabytes.
    int nSendBuffer = 0;
    nLength = sizeof nSendBuffer;
    ASSERT_EQ(::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &nSendBuffer, &nLength), 0);
    // A limit of 64 KiB is told as 131072 bytes, hence the factor of two.
    EXPECT_LE(nSendBuffer, 2 * 64 * 1024);
}

TEST_F(TcpServerTest, CarriesEveryByteValueBothWays) {
    const CUniqueFd client = ConnectClient();
    // One of each value from 0 to 255, so any byte that is dropped, escaped or treated as text on
    // the way shows up.
    Bytes every(256);
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<std::uint8_t>(i);
    }
    ASSERT_EQ(::send(client.Get(), every.data(), every.size(), 0), 256);
    EXPECT_EQ(ReceiveAtServer(every.size()), every);

    const TcpTransfer sent = m_pServer->Send(every);
    EXPECT_EQ(sent.nBytes, every.size());
    EXPECT_FALSE(sent.bGone);
    EXPECT_EQ(ReadExactly(client.Get(), every.size()), every);
}

TEST_F(TcpServerTest, SecondClientGetsTheBusyLineAndTheFirstGoesOn) {
    const CUniqueFd first = ConnectClient();
    const CUniqueFd second = Connect(m_nPort);
    // A Telnet client offers its options at once, before it reads anything.
    const std::uint8_t offer[] = {0xFF, 0xFB, 0x2C, 0xFF, 0xFD, 0x00};
    ASSERT_EQ(::send(second.Get(), offer, sizeof offer, 0), static_cast<ssize_t>(sizeof offer));
    ASSERT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bConnecting);
    // The offer is still unread at this point. Closing a socket with unread bytes can send a
    // reset, which may cost the client the busy line, so the full text read below shows that the
    // refusal copes with it.
    EXPECT_EQ(m_pServer->AcceptWaiting(kBusy), ETcpAccept::Refused);
    const Bytes busy = ReadToEnd(second.Get());
    EXPECT_EQ(std::string(busy.begin(), busy.end()), kBusy);

    EXPECT_EQ(m_pServer->ClientEndpoint(), LocalEndpointOf(first.Get()));
    // 0xFF is the Telnet command byte. It has to pass singly in both directions, neither doubled
    // nor swallowed.
    const std::uint8_t ping[] = {'p', 0xFF};
    ASSERT_EQ(::send(first.Get(), ping, sizeof ping, 0), 2);
    EXPECT_EQ(ReceiveAtServer(2), (Bytes{'p', 0xFF}));
    EXPECT_EQ(m_pServer->Send(ping).nBytes, 2u);
    EXPECT_EQ(ReadExactly(first.Get(), 2), (Bytes{'p', 0xFF}));
}

TEST_F(TcpServerTest, ClientLeavingFreesThePortForTheNext) {
    {
        // The inner scope destroys the client at its end, after its last bytes went out.
        CUniqueFd first = ConnectClient();
        const std::uint8_t last[] = {'b', 'y', 'e'};
        ASSERT_EQ(::send(first.Get(), last, sizeof last, 0), 3);
    }
    // What the client sent before it left still comes, then its leaving.
    EXPECT_EQ(ReceiveAtServer(3), (Bytes{'b', 'y', 'e'}));
    std::uint8_t buffer[16];
    // The end of the stream also counts as readable, and only the Receive that follows tells it
    // from data.
    ASSERT_TRUE(m_pServer->Wait(m_wake, true, false, kPatienceMs).bReadable);
    EXPECT_TRUE(m_pServer->Receive(buffer).bGone);
    // Receive itself drops the client when it finds it gone, which frees the place for the next;
    // Send does not do so.
    EXPECT_FALSE(m_pServer->HasClient());
    EXPECT_EQ(m_pServer->ClientEndpoint(), "");

    const CUniqueFd next = ConnectClient();
    EXPECT_EQ(m_pServer->ClientEndpoint(), LocalEndpointOf(next.Get()));
}

TEST_F(TcpServerTest, ClientThatStopsReadingNeverBlocksTheSender) {
    const CUniqueFd client = ConnectClient();
    // 1000 chunks of 64 KiB make about 62 MiB, far above what the buffers hold, so a short send
    // must come before the loop runs out.
    const Bytes chunk(64 * 1024, 0x55);
    std::size_t nSent = 0;
    // The socket buffers fill within a few megabytes; each Send returns at once.
    for (int i = 0; i < 1000; ++i) {
        const TcpTransfer sent = m_pServer->Send(chunk);
        ASSERT_FALSE(sent.bGone);
        nSent += sent.nBytes;
        if (sent.nBytes < chunk.size()) {
            break;
        }
    }
    // Fails if every chunk was taken whole, in which case the socket never filled and the checks
    // below would prove nothing.
    ASSERT_LT(nSent, 1000 * chunk.size());
    // A full socket is not a gone client: Send takes 0 bytes, and Wait reports no room.
    EXPECT_EQ(m_pServer->Send(chunk).nBytes, 0u);
    EXPECT_FALSE(m_pServer->Wait(m_wake, true, true, 0).bWritable);

    // Once the client reads again, the socket takes bytes again.
    EXPECT_EQ(ReadExactly(client.Get(), nSent).size(), nSent);
    // Taking exactly nSent bytes empties the buffers on both sides, and shows that no counted byte
    // was lost.
    EXPECT_TRUE(m_pServer->Wait(m_wake, true, true, kPatienceMs).bWritable);
}

TEST_F(TcpServerTest, SendToAClientThatLeftSaysItIsGone) {
    {
        const CUniqueFd client = ConnectClient();
        // Unread bytes make the close a reset, which the next sends see.
        const std::uint8_t unread[] = {1};
        ASSERT_EQ(m_pServer->Send(unread).nBytes, 1u);
        pollfd pfd{client.Get(), POLLIN, 0};
        // Waits until the byte has reached the client; closed before that, it would have nothing
        // unread.
        ASSERT_EQ(::poll(&pfd, 1, kPatienceMs), 1);
    }
    const std::uint8_t bytes[] = {2};
    bool bGone = false;
    // The reset may not be noticed by the first send, so it tries up to 100 times with waits of at
    // most 10 ms, about a second in all.
    for (int i = 0; i < 100 && !bGone; ++i) {
        bGone = m_pServer->Send(bytes).bGone;
        m_pServer->Wait(m_wake, true, false, 10);
    }
    EXPECT_TRUE(bGone);
    // A send may run on another thread than the owner's wait: the client stays until the
    // owner drops it.
    EXPECT_TRUE(m_pServer->HasClient());
    // The answer stays the same on repeated sends, both while the dead client is kept and after it
    // has been dropped.
    EXPECT_TRUE(m_pServer->Send(bytes).bGone);
    m_pServer->DropClient();
    EXPECT_FALSE(m_pServer->HasClient());
    EXPECT_TRUE(m_pServer->Send(bytes).bGone);
}

struct ListenFailureCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* address;
    const char* message; // what the message begins with
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const ListenFailureCase& c, std::ostream* os) {
    *os << c.name;
}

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
    // The 6 stands for "4000: ", the port and separator after the prefix, so a longer message must
    // carry a reason.
    EXPECT_GT(strError.size(), std::strlen(c.message) + 6) << "the reason follows: " << strError;
}

INSTANTIATE_TEST_SUITE_P(Cases, TcpListenFailureTest, testing::ValuesIn(kListenFailures),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TcpListenTest, PortInUseIsRefused) {
    std::string strError;
    // The first server has to stay alive to the end of the test, as its destruction would free the
    // port.
    const std::unique_ptr<CTcpServer> pFirst = CTcpServer::Listen("127.0.0.1", 0, strError);
    ASSERT_NE(pFirst, nullptr) << strError;
    const std::uint16_t nPort = PortOf(pFirst->ListenEndpoint());
    EXPECT_EQ(CTcpServer::Listen("127.0.0.1", nPort, strError), nullptr);
    EXPECT_EQ(strError,
              "cannot listen on 127.0.0.1:" + std::to_string(nPort) + ": Address already in use");
}

TEST(TcpListenTest, ListensOnIpv6Loopback) {
    std::string strError;
    const std::unique_ptr<CTcpServer> pServer = CTcpServer::Listen("::1", 0, strError);
    ASSERT_NE(pServer, nullptr) << strError;
    // The brackets set the address's own colons apart from the one before the port.
    EXPECT_EQ(pServer->ListenEndpoint().rfind("[::1]:", 0), 0u) << pServer->ListenEndpoint();
}

} // namespace
