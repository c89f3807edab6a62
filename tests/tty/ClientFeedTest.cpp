// The bridge's bytes on their way to bridge-tty's network client: at once from the thread
// that delivers them while nothing waits before them, Telnet applied; in order behind the
// answers and through the backlog while the client does not read; the loop told only of
// what it has to act on; and a client that left found by a delivery, left to the loop.

#include "tools/bridge-tty/ClientFeed.h"
#include "tests/support/ByteStream.h"
#include "tests/support/TelnetClientEnd.h"
#include "tests/tty/DeliverWhileDraining.h"

#include "platform/posix/UniqueFd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr int kPatienceMs = 5000;
constexpr std::string_view kBusy = "busy\r\n";
// What an RFC 2217 port says first: WILL BINARY, DO BINARY, DO COM-PORT-OPTION.
const Bytes kOffers = {0xFF, 0xFB, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFD, 0x2C};

// A client that reads the port's bytes as they stand on the wire, or not at all.
class CWireClient {
public:
    // nReceiveBuffer: the socket's receive buffer, when given, so that the system does not
    // grow it as the client reads.
    explicit CWireClient(std::uint16_t nPort, int nReceiveBuffer = 0)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (nReceiveBuffer > 0) {
            ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_RCVBUF, &nReceiveBuffer, sizeof nReceiveBuffer);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(nPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(
            ::connect(m_fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }

    // Until nWanted bytes have come, or nothing has come for quiet.
    Bytes Read(std::size_t nWanted, std::chrono::milliseconds quiet = 2s) {
        Bytes all(nWanted);
        std::size_t nHave = 0;
        pollfd pfd{m_fd.Get(), POLLIN, 0};
        while (nHave<nWanted&& ::poll(&pfd, 1, static_cast<int>(quiet.count()))> 0) {
            const ssize_t nCount = ::recv(m_fd.Get(), all.data() + nHave, nWanted - nHave, 0);
            if (nCount <= 0) {
                break;
            }
            nHave += static_cast<std::size_t>(nCount);
        }
        all.resize(nHave);
        return all;
    }

    // Leaves with a reset, as a client whose system dropped the connection: the port's next
    // sends fail.
    void Reset() {
        const linger hard{1, 0};
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        m_fd.Reset();
    }

private:
    CUniqueFd m_fd;
};

// A server on the loopback and a feed over it, the loop's part played by the test.
struct FeedRig {
    explicit FeedRig(CClientProtocol::EKind eKind, std::size_t nBacklogBytes = 1 << 20)
        : protocol(eKind, "sig"), feed(*pServer, protocol, nBacklogBytes, [this] { ++nNews; }) {}

    // Has the feed take the connection that waits, as the loop does on its news.
    bool AcceptClient() {
        if (!pServer->Wait(wake, false, false, kPatienceMs).bConnecting) {
            return false;
        }
        const auto fnBegin = [this](Bytes& out) { protocol.Begin(out); };
        return feed.Accept(kBusy, fnBegin) == ETcpAccept::Accepted;
    }

    std::uint16_t Port() const {
        const std::string strEndpoint = pServer->ListenEndpoint();
        return static_cast<std::uint16_t>(
            std::stoul(strEndpoint.substr(strEndpoint.rfind(':') + 1)));
    }

    static std::unique_ptr<CTcpServer> Listen() {
        std::string strError;
        std::unique_ptr<CTcpServer> pListening = CTcpServer::Listen("127.0.0.1", 0, strError);
        EXPECT_TRUE(pListening) << strError;
        return pListening;
    }

    CWakeEvent wake;
    std::unique_ptr<CTcpServer> pServer = Listen();
    CClientProtocol protocol;
    std::atomic<int> nNews{0};
    CClientFeed feed;
};

// The data of what an RFC 2217 port sent, Telnet taken out by the codec's own filter.
Bytes DataOf(const Bytes& vWire) {
    CTelnetFilter filter;
    TelnetFiltered filtered;
    filter.Feed(vWire, filtered);
    return filtered.vData;
}

// The loop sends what waits while the client reads, until nothing is left; what came is
// appended to vArrived.
template <typename Client> void ReadTheRest(FeedRig& rig, Client& client, Bytes& vArrived) {
    for (;;) {
        EXPECT_TRUE(rig.feed.SendWaiting());
        const Bytes vRead = client.Read(1 << 20, 100ms);
        vArrived.insert(vArrived.end(), vRead.begin(), vRead.end());
        if (vRead.empty() && !rig.feed.HasWaiting()) {
            break;
        }
    }
}

struct AtOnceCase {
    const char* name;
    CClientProtocol::EKind eKind;
    Bytes vFirst; // what the client reads before any data
    Bytes vWire;  // what it reads of the deliveries {'A'} and {0xFF, 0x00, 0xFF}
};

void PrintTo(const AtOnceCase& c, std::ostream* os) {
    *os << c.name;
}

const AtOnceCase kAtOnceCases[] = {
    {"Rfc2217DoublesEach0xFF",
     CClientProtocol::EKind::Rfc2217,
     kOffers,
     {'A', 0xFF, 0xFF, 0x00, 0xFF, 0xFF}},
    {"RawSendsTheBytesAsTheyStand", CClientProtocol::EKind::Raw, {}, {'A', 0xFF, 0x00, 0xFF}},
};

class ClientFeedAtOnceTest : public testing::TestWithParam<AtOnceCase> {};

// A reading client gets each delivery from the delivering thread itself: nothing waits and
// the loop hears nothing.
TEST_P(ClientFeedAtOnceTest, BytesReachAReadingClientWithNoWordToTheLoop) {
    const AtOnceCase& c = GetParam();
    FeedRig rig(c.eKind);
    ASSERT_TRUE(rig.pServer);
    CWireClient client(rig.Port());
    ASSERT_TRUE(rig.AcceptClient());
    EXPECT_TRUE(rig.feed.SendWaiting());
    EXPECT_EQ(client.Read(c.vFirst.size()), c.vFirst);

    rig.feed.Deliver(Bytes{'A'});
    rig.feed.Deliver(Bytes{0xFF, 0x00, 0xFF});
    EXPECT_FALSE(rig.feed.HasWaiting());
    EXPECT_EQ(client.Read(c.vWire.size()), c.vWire);
    const Bytes vStream = StreamBytes(0, 4000);
    rig.feed.Deliver(vStream);
    EXPECT_FALSE(rig.feed.HasWaiting());
    const Bytes vRead = client.Read(2 * vStream.size(), 200ms);
    EXPECT_EQ(c.eKind == CClientProtocol::EKind::Raw ? vRead : DataOf(vRead), vStream);
    EXPECT_EQ(rig.nNews.load(), 0);
    EXPECT_EQ(rig.feed.Dropped(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientFeedAtOnceTest, testing::ValuesIn(kAtOnceCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Before any client the bytes wait, the loop hears when they start to and then of each
// drop past the bound; the next client gets the port's offers, then the oldest bytes.
TEST(ClientFeedTest, WithoutAClientTheBacklogKeepsTheOldestForTheNext) {
    FeedRig rig(CClientProtocol::EKind::Rfc2217, 1000);
    ASSERT_TRUE(rig.pServer);
    const Bytes vStream = StreamBytes(0, 1600);
    for (std::size_t nAt = 0; nAt < 992; nAt += 31) {
        rig.feed.Deliver(std::span(vStream).subspan(nAt, 31));
    }
    EXPECT_EQ(rig.nNews.load(), 1);
    EXPECT_TRUE(rig.feed.HasWaiting());
    rig.feed.Deliver(std::span(vStream).subspan(992, 31));
    rig.feed.Deliver(std::span(vStream).subspan(1023, 31));
    EXPECT_EQ(rig.nNews.load(), 3);
    EXPECT_EQ(rig.feed.Dropped(), 1054U - 1000U);

    CWireClient client(rig.Port());
    ASSERT_TRUE(rig.AcceptClient());
    EXPECT_TRUE(rig.feed.SendWaiting());
    EXPECT_FALSE(rig.feed.HasWaiting());
    const Bytes vWire = client.Read(4000, 200ms);
    ASSERT_GE(vWire.size(), kOffers.size());
    EXPECT_EQ(Bytes(vWire.begin(), vWire.begin() + 9), kOffers);
    EXPECT_EQ(DataOf(vWire), Bytes(vStream.begin(), vStream.begin() + 1000));
}

// A client that does not read: what its socket does not take waits, answers first, the
// loop hears when bytes start to wait and of the drops; once it reads, the kept bytes all
// come, in order, Telnet applied whole across the pieces its socket took.
TEST(ClientFeedTest, WhatASlowClientDoesNotTakeWaitsInOrderBehindTheAnswers) {
    FeedRig rig(CClientProtocol::EKind::Rfc2217, 100000);
    ASSERT_TRUE(rig.pServer);
    CTelnetClientEnd client(rig.Port());
    ASSERT_TRUE(client.Valid());
    ASSERT_TRUE(rig.AcceptClient());
    // An answer that waits: the bridge's bytes go behind it.
    const Bytes vAnswer = {0xFF, 0xFA, 0x2C, 0x6B, 0x00, 0xFF, 0xF0};
    rig.feed.Append(vAnswer);
    // The loop, which appended, watches for room already: the bytes wait without a word.
    rig.feed.Deliver(Bytes{0x01, 0xFF});
    EXPECT_EQ(rig.nNews.load(), 0);
    EXPECT_TRUE(rig.feed.SendWaiting());
    EXPECT_EQ(client.Read(2), (Bytes{0x01, 0xFF}));

    // Far more than the sockets and the backlog hold, 0xFF among the bytes.
    const std::size_t nTotal = 31 * 40000;
    const Bytes vStream = StreamBytes(0, nTotal);
    rig.nNews = 0;
    for (std::size_t nAt = 0; nAt < nTotal; nAt += 31) {
        rig.feed.Deliver(std::span(vStream).subspan(nAt, 31));
    }
    EXPECT_TRUE(rig.feed.HasWaiting());
    EXPECT_GT(rig.feed.Dropped(), 0U);
    EXPECT_GE(rig.nNews.load(), 2);

    Bytes vArrived;
    ReadTheRest(rig, client, vArrived);
    EXPECT_GE(vArrived.size(), 100000U);
    EXPECT_EQ(vArrived.size() + rig.feed.Dropped(), nTotal);
    EXPECT_TRUE(std::equal(vArrived.begin(), vArrived.end(), vStream.begin()));
}

// Answer number nIndex of a run, nBytes long: the number first, then bytes that depend on
// it, so that an answer lost, cut or moved shows.
Bytes NumberedAnswer(std::uint32_t nIndex, std::size_t nBytes) {
    Bytes vAnswer = StreamBytes(static_cast<std::uint64_t>(nIndex) * nBytes, nBytes);
    for (std::size_t i = 0; i < sizeof nIndex; ++i) {
        vAnswer[i] = static_cast<std::uint8_t>(nIndex >> (8 * i));
    }
    return vAnswer;
}

// A client that keeps reading a little while answers keep coming never has all its bytes
// sent: those it took are forgotten all the same, so that the memory held for it stays
// within the feed's bounds (a piece and the answers' 64 KiB), not the megabytes that went
// through. The answers come whole and in order; those past their bound are left out whole.
TEST(ClientFeedTest, AClientThatReadsALittleAtATimeKeepsTheMemoryBounded) {
    FeedRig rig(CClientProtocol::EKind::Raw);
    ASSERT_TRUE(rig.pServer);
    CWireClient client(rig.Port(), 16 * 1024);
    ASSERT_TRUE(rig.AcceptClient());
    constexpr std::size_t kAnswerBytes = 512;
    constexpr std::uint32_t kAnswers = 20000;
    Bytes vArrived;
    std::size_t nMostHeld = 0;
    for (std::uint32_t nIndex = 0; nIndex < kAnswers; ++nIndex) {
        rig.feed.Append(NumberedAnswer(nIndex, kAnswerBytes));
        ASSERT_TRUE(rig.feed.SendWaiting());
        nMostHeld = std::max(nMostHeld, rig.feed.HeldBytes());
        const Bytes vRead = client.Read(kAnswerBytes / 2);
        ASSERT_EQ(vRead.size(), kAnswerBytes / 2);
        vArrived.insert(vArrived.end(), vRead.begin(), vRead.end());
    }
    const std::size_t nReadAlong = vArrived.size();
    ReadTheRest(rig, client, vArrived);
    EXPECT_LE(nMostHeld, 256U * 1024) << "after " << nReadAlong << " bytes read";

    ASSERT_EQ(vArrived.size() % kAnswerBytes, 0U);
    std::size_t nAnswers = 0;
    std::int64_t nLast = -1;
    for (std::size_t nAt = 0; nAt < vArrived.size(); nAt += kAnswerBytes, ++nAnswers) {
        std::uint32_t nIndex = 0;
        for (std::size_t i = 0; i < sizeof nIndex; ++i) {
            nIndex |= static_cast<std::uint32_t>(vArrived[nAt + i]) << (8 * i);
        }
        ASSERT_GT(static_cast<std::int64_t>(nIndex), nLast) << "at " << nAt;
        ASSERT_LT(nIndex, kAnswers) << "at " << nAt;
        const Bytes vExpected = NumberedAnswer(nIndex, kAnswerBytes);
        ASSERT_TRUE(std::equal(vExpected.begin(), vExpected.end(), vArrived.begin() + nAt))
            << "at " << nAt;
        nLast = nIndex;
    }
    // The client fell behind for good: answers waited at their bound all along.
    EXPECT_LT(nAnswers, kAnswers);
}

// A delivery that finds the client gone tells the loop, which drops it; until then, and
// after, the bytes wait for the next client.
TEST(ClientFeedTest, AClientFoundGoneIsLeftToTheLoop) {
    FeedRig rig(CClientProtocol::EKind::Raw);
    ASSERT_TRUE(rig.pServer);
    {
        CWireClient client(rig.Port());
        ASSERT_TRUE(rig.AcceptClient());
        rig.feed.Deliver(Bytes{1});
        EXPECT_EQ(client.Read(1), Bytes{1});
        client.Reset();
    }
    for (int i = 0; i < 100 && !rig.feed.IsClientGone(); ++i) {
        std::this_thread::sleep_for(1ms);
        rig.feed.Deliver(Bytes{2});
    }
    ASSERT_TRUE(rig.feed.IsClientGone());
    EXPECT_EQ(rig.nNews.load(), 1);
    EXPECT_TRUE(rig.pServer->HasClient());
    rig.feed.Deliver(Bytes{3});
    EXPECT_TRUE(rig.feed.HasWaiting());
    rig.feed.DropClient();
    EXPECT_FALSE(rig.pServer->HasClient());
    EXPECT_FALSE(rig.feed.IsClientGone());

    CWireClient next(rig.Port());
    ASSERT_TRUE(rig.AcceptClient());
    EXPECT_TRUE(rig.feed.SendWaiting());
    EXPECT_EQ(next.Read(1, 200ms), Bytes{3});
}

// One thread delivers while another sends what waits and the client reads slower than
// both: every byte arrives once and in order.
TEST(ClientFeedTest, DeliveriesAndTheLoopsSendsKeepTheOrder) {
    FeedRig rig(CClientProtocol::EKind::Rfc2217);
    ASSERT_TRUE(rig.pServer);
    CTelnetClientEnd client(rig.Port());
    ASSERT_TRUE(client.Valid());
    ASSERT_TRUE(rig.AcceptClient());
    const std::size_t nTotal = 31 * 20000;
    const Bytes vStream = StreamBytes(0, nTotal);
    const Bytes vArrived = DeliverWhileDraining(
        vStream, [&](std::span<const std::uint8_t> bytes) { rig.feed.Deliver(bytes); },
        [&] { rig.feed.SendWaiting(); },
        [&](std::size_t nCount) { return client.Read(nCount, 2s); });
    EXPECT_EQ(vArrived.size(), nTotal);
    EXPECT_TRUE(vArrived == vStream);
    EXPECT_EQ(rig.feed.Dropped(), 0U);
}

} // namespace
