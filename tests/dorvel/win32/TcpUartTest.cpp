/*
 * Runs a bridge whose UART is a TCP port and checks that bytes cross between a TCP client and a
 * bridge handle in both directions. The fixture attaches the bridge, learns its port from the log
 * and opens one handle; each test then connects a client of its own. Before writing towards a
 * client, the tests read something that client sent, which shows that the bridge has taken it. The
 * last test fills the line and measures the bridge while it is blocked.
 */
#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"
#include "tests/support/win32/TcpEnd.h"

#include <winsock2.h>

#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A blocking TCP client on 127.0.0.1, as a terminal program at the UART's far end.
class CTcpClient {
public:
    // Nothing is thrown: a failed start, socket or connect leaves Connected() false, so tests
    // assert that first.
    explicit CTcpClient(std::uint16_t nPort) {
        WSADATA data{};
        m_bStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // Bounds each recv to 5 s, so a silent bridge fails the test and does not hang it.
        const DWORD nTimeoutMs = 5000;
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&nTimeoutMs),
                     sizeof(nTimeoutMs));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = ::htons(nPort);
        address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        m_bConnected =
            ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~CTcpClient() {
        ::closesocket(m_socket);
        // WSACleanup must pair with a successful WSAStartup, and comes after the socket is closed.
        if (m_bStarted) {
            ::WSACleanup();
        }
    }
    // A copy would close the same socket twice.
    CTcpClient(const CTcpClient&) = delete;
    CTcpClient& operator=(const CTcpClient&) = delete;

    bool Connected() const { return m_bConnected; }
    bool Send(const std::string& strText) {
        return ::send(m_socket, strText.data(), static_cast<int>(strText.size()), 0) ==
               static_cast<int>(strText.size());
    }
    // Up to nCount bytes, fewer when the time limit or the end came first.
    std::string Receive(std::size_t nCount) {
        std::string strText;
        char buffer[256];
        while (strText.size() < nCount) {
            // One recv takes up to 256 bytes whatever nCount is, so surplus bytes from the bridge
            // show up in an exact comparison.
            const int nRead = ::recv(m_socket, buffer, sizeof(buffer), 0);
            if (nRead <= 0) {
                break;
            }
            strText.append(buffer, static_cast<std::size_t>(nRead));
        }
        return strText;
    }

private:
    bool m_bStarted = false;
    SOCKET m_socket = INVALID_SOCKET;
    bool m_bConnected = false;
};

class TcpUartTest : public CBridgeTest {
protected:
    void SetUp() override {
        const std::string strPrefix = "attached t tcp 127.0.0.1:";
        const std::string strLine = Attach("t", {"--tcp", "0"}).WaitForLine(strPrefix);
        ASSERT_TRUE(strLine.starts_with(strPrefix)) << strLine;
        m_nPort = static_cast<std::uint16_t>(std::stoul(strLine.substr(strPrefix.size())));
        m_hHandle = OpenAt(0);
        ASSERT_NE(m_hHandle, nullptr);
    }
    // The payloads of the input reports the handle reads, until nCount bytes have come.
    std::string ReadPayloads(std::size_t nCount) {
        std::string strText;
        while (strText.size() < nCount) {
            const ReadResult result = ReadReport(m_hHandle, 5s);
            // A timed-out or failed read has no bytes. The text then stays short and the caller's
            // comparison fails.
            if (result.vBytes.size() != 33) {
                break;
            }
            // Byte 1 is the payload's length and the payload starts at byte 2; the zero fill after
            // it must not get into the text.
            strText.append(result.vBytes.begin() + 2, result.vBytes.begin() + 2 + result.vBytes[1]);
        }
        return strText;
    }

    std::uint16_t m_nPort = 0;
    void* m_hHandle = nullptr;
};

// The processor time a process has used so far.
std::chrono::milliseconds ProcessorTime(int nPid) {
    const HANDLE hProcess =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(nPid));
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    const bool bOk =
        hProcess != nullptr && ::GetProcessTimes(hProcess, &created, &exited, &kernel, &user);
    if (hProcess != nullptr) {
        ::CloseHandle(hProcess);
    }
    // Returning zero would falsify the difference the caller takes, so the test ends here.
    if (!bOk) {
        throw std::runtime_error("no processor times for process " + std::to_string(nPid));
    }
    // The high half is widened before the shift, or its bits would be lost. 2'000'000 ticks of
    // kernel and user time together make 200 ms.
    const auto Ticks = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // 100 ns ticks.
    return std::chrono::milliseconds((Ticks(kernel) + Ticks(user)) / 10'000);
}

TEST_F(TcpUartTest, BytesFromTheClientArriveAsInputReports) {
    CTcpClient client(m_nPort);
    ASSERT_TRUE(client.Connected());
    const std::string strText = "typed at the far end, longer than one report of 31 bytes";
    ASSERT_TRUE(client.Send(strText));
    // The 56 bytes need at least two reports; how they are split is left open, only their order
    // and content count.
    EXPECT_EQ(ReadPayloads(strText.size()), strText);
}

TEST_F(TcpUartTest, OutputReportsReachTheClient) {
    CTcpClient client(m_nPort);
    ASSERT_TRUE(client.Connected());
    // The bridge takes the client once it has news from it.
    ASSERT_TRUE(client.Send("!"));
    ASSERT_EQ(ReadPayloads(1), "!");
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport("to the far end")), ERROR_SUCCESS);
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport(" and more")), ERROR_SUCCESS);
    // 14 and 9 bytes. TCP keeps no report boundaries, so the two payloads are compared as one
    // text.
    EXPECT_EQ(client.Receive(23), "to the far end and more");
}

TEST_F(TcpUartTest, NextClientIsServedOnceTheFirstHasGone) {
    {
        // The inner scope closes the first client's socket before the second one connects.
        CTcpClient first(m_nPort);
        ASSERT_TRUE(first.Connected());
        ASSERT_TRUE(first.Send("first"));
        ASSERT_EQ(ReadPayloads(5), "first");
    }
    CTcpClient second(m_nPort);
    ASSERT_TRUE(second.Connected());
    ASSERT_TRUE(second.Send("second"));
    EXPECT_EQ(ReadPayloads(6), "second");
    ASSERT_EQ(WriteReport(m_hHandle, OutputReport("back")), ERROR_SUCCESS);
    EXPECT_EQ(second.Receive(4), "back");
}

// A client that stops reading fills the line: the bridge stops taking output reports, as
// a real one does when its UART cannot send, within a few kilobytes. Meanwhile the bridge
// waits without using the processor, and still sees the handles close.
TEST_F(TcpUartTest, AClientThatStopsReadingHoldsWritesUpWhileClosesAreStillSeen) {
    // Far less than the client's and the bridge's default buffers would take.
    constexpr std::size_t kStallWithin = 32 * 1024;
    CTcpEnd client(std::to_string(m_nPort), false);
    ASSERT_TRUE(client.Valid());
    client.Write({'!'});
    ASSERT_EQ(ReadPayloads(1), "!");
    // A second handle, so that the bridge has two closes to notice while it is blocked.
    void* hReader = OpenAt(0);
    ASSERT_NE(hReader, nullptr);
    CChildProcess& bridge = Bridge("t");

    std::size_t nWritten = 0;
    DWORD nError = ERROR_SUCCESS;
    // Stops at the first write that fails or takes over 1 s. If the line never fills, the loop
    // ends after 1058 reports of 31 bytes with nError still ERROR_SUCCESS, and the check below
    // fails.
    while (nWritten < kStallWithin &&
           (nError = WriteReport(m_hHandle, OutputReport(std::string(31, 'w')), 1s)) ==
               ERROR_SUCCESS) {
        nWritten += 31;
    }
    ASSERT_EQ(nError, static_cast<DWORD>(WAIT_TIMEOUT)) << nWritten << " bytes written";

    const std::chrono::milliseconds cpuBefore = ProcessorTime(bridge.Pid());
    std::this_thread::sleep_for(1s);
    // A bridge that polled in a tight loop would use close to the whole second.
    EXPECT_LT(ProcessorTime(bridge.Pid()) - cpuBefore, 200ms) << "over 1 s of standing still";

    // Counted before closing, so that only the two closes below make the difference.
    const std::size_t nClosesBefore = bridge.CountLines("close");
    EXPECT_EQ(Close(m_hHandle), 1);
    EXPECT_EQ(Close(hReader), 1);
    // The log lines come from another process, so they get up to 5 s (250 times 20 ms) to arrive.
    for (int nTry = 0; nTry < 250 && bridge.CountLines("close") < nClosesBefore + 2; ++nTry) {
        ::Sleep(20);
    }
    EXPECT_EQ(bridge.CountLines("close"), nClosesBefore + 2) << bridge.Summary();
    EXPECT_GT(client.Waiting(), 0u);
}

} // namespace
