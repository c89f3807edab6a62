// bridge-tty's reader on a packet socket, as a virtual bridge's handle is one: each
// report's bytes handed on as they come and in order, a full handle told once, an unplug.

#include "tools/bridge-tty/TtyReader.h"
#include "tests/support/ByteStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the reader told, gathered for the test's thread.
class CHandedOn {
public:
    CTtyReader::Notices Notices() {
        return {[this](std::span<const std::uint8_t> bytes) {
                    const std::lock_guard lock(m_mutex);
                    m_vBytes.insert(m_vBytes.end(), bytes.begin(), bytes.end());
                    m_changed.notify_all();
                },
                [this] {
                    const std::lock_guard lock(m_mutex);
                    ++m_nOverrunNotices;
                },
                [this] {
                    const std::lock_guard lock(m_mutex);
                    m_bGone = true;
                    m_changed.notify_all();
                }};
    }
    // The bytes once nCount have come, or what came within a generous time.
    std::vector<std::uint8_t> WaitForBytes(std::size_t nCount) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [&] { return m_vBytes.size() >= nCount; });
        return m_vBytes;
    }
    bool WaitForGone() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_bGone; });
    }
    int OverrunNotices() {
        const std::lock_guard lock(m_mutex);
        return m_nOverrunNotices;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::uint8_t> m_vBytes;
    int m_nOverrunNotices = 0;
    bool m_bGone = false;
};

// A receive handle and the bridge's end of it.
class CBridgeSocket {
public:
    CBridgeSocket() {
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_fds), 0);
    }
    ~CBridgeSocket() {
        Unplug();
        ::close(m_fds[0]);
    }
    CBridgeSocket(const CBridgeSocket&) = delete;
    CBridgeSocket& operator=(const CBridgeSocket&) = delete;

    HANDLE Handle() const { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(m_fds[0])); }
    // One input report with these bytes, 1 to 31, as the bridge sends it: the length first.
    void Send(const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> report(32);
        report[0] = static_cast<std::uint8_t>(payload.size());
        std::copy(payload.begin(), payload.end(), report.begin() + 1);
        ASSERT_EQ(::send(m_fds[1], report.data(), report.size(), 0), 32);
    }
    // nReports reports of the test stream from position nFirst, 31 bytes each.
    void SendStream(std::uint64_t nFirst, std::size_t nReports) {
        for (std::size_t i = 0; i < nReports; ++i) {
            Send(StreamBytes(nFirst + i * 31, 31));
        }
    }
    void Unplug() {
        if (m_fds[1] >= 0) {
            ::close(m_fds[1]);
            m_fds[1] = -1;
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

// A single byte is handed on while nothing more comes, and so is each of a run of them; a
// burst comes whole and in order; a Stop ends the reading.
TEST(TtyReaderTest, HandsOnEachReportsBytesAsTheyComeAndInOrder) {
    CBridgeSocket bridge;
    CHandedOn handedOn;
    CTtyReader reader(8ms);
    ASSERT_TRUE(reader.Start(bridge.Handle(), handedOn.Notices()));

    std::vector<std::uint8_t> vExpected;
    for (std::uint8_t nByte = 0; nByte < 5; ++nByte) {
        bridge.Send({nByte});
        vExpected.push_back(nByte);
        EXPECT_EQ(handedOn.WaitForBytes(vExpected.size()), vExpected);
    }
    bridge.SendStream(100, 50);
    const std::vector<std::uint8_t> vStream = StreamBytes(100, 50 * 31);
    vExpected.insert(vExpected.end(), vStream.begin(), vStream.end());
    EXPECT_EQ(handedOn.WaitForBytes(vExpected.size()), vExpected);
    bridge.Send({0xFF});
    vExpected.push_back(0xFF);
    EXPECT_EQ(handedOn.WaitForBytes(vExpected.size()), vExpected);

    reader.Stop();
    EXPECT_FALSE(reader.IsRunning());
    EXPECT_EQ(reader.Overruns(), 0U);
    EXPECT_EQ(handedOn.OverrunNotices(), 0);
}

// Reports that filled the handle before the reader came are one overrun, told once, and
// every one of them is still handed on; the bridge's end closing is an unplug.
TEST(TtyReaderTest, AFullHandleIsOneOverrunAndAClosedOneIsGone) {
    CBridgeSocket bridge;
    CHandedOn handedOn;
    CTtyReader reader(8ms);
    bridge.SendStream(0, 70);
    ASSERT_TRUE(reader.Start(bridge.Handle(), handedOn.Notices()));
    EXPECT_EQ(handedOn.WaitForBytes(70 * 31), StreamBytes(0, 70 * 31));
    bridge.Unplug();
    EXPECT_TRUE(handedOn.WaitForGone());
    EXPECT_EQ(reader.Overruns(), 1U);
    EXPECT_EQ(handedOn.OverrunNotices(), 1);
}

} // namespace
