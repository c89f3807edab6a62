/*
 * Turns the callbacks of the reader and the sender into two counters and a flag, all under one
 * mutex and one condition variable, on which the test's thread waits with a time limit.
 * ReadPayloads drains the reader and sleeps only once the reader has agreed to tell of its next
 * report. The rest makes test data, polls a bridge's log and connects the fixture, which must be
 * done before its handles are used.
 */
#include "tests/core/CoreTestSupport.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/UartEnd.h"

#include <thread>

#include <cstdio>

// The callbacks hold this, so the reader must not outlive its COwnerThread.
CRxReader::Notices COwnerThread::ReaderNotices() {
    return {[this] {
                const std::lock_guard lock(m_mutex);
                ++m_nQueued;
                m_changed.notify_all();
            },
            [this] {
                const std::lock_guard lock(m_mutex);
                ++m_nGone;
                m_changed.notify_all();
            }};
}

CTxSender::Waiting COwnerThread::SenderWaiting() {
    return {[this] { Wake(); }, [this] { WaitBriefly(); }};
}

void COwnerThread::Wake() {
    const std::lock_guard lock(m_mutex);
    // The flag keeps a wake that comes before the wait, which then returns at once.
    m_bWoken = true;
    m_changed.notify_all();
}

void COwnerThread::WaitBriefly() {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_bWoken; });
    m_bWoken = false;
}

bool COwnerThread::WaitForGone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_nGone > 0; });
}

int COwnerThread::GoneNotices() {
    const std::lock_guard lock(m_mutex);
    return m_nGone;
}

int COwnerThread::QueuedNotices() {
    const std::lock_guard lock(m_mutex);
    return m_nQueued;
}

std::vector<std::uint8_t> COwnerThread::ReadPayloads(CRxReader& reader, std::size_t nBytes,
                                                     std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> bytes;
    std::vector<DataReport> taken;
    while (bytes.size() < nBytes) {
        int nBefore = 0;
        {
            const std::lock_guard lock(m_mutex);
            // Read before TakeAll: a report queued after the take changes the count, so the wait
            // below ends at once instead of missing its notice.
            nBefore = m_nQueued;
        }
        reader.TakeAll(taken);
        for (const DataReport& report : taken) {
            // Byte 1 holds the payload's length and the payload starts at byte 2: a length of 5
            // takes bytes 2 to 6.
            bytes.insert(bytes.end(), report.begin() + 2, report.begin() + 2 + report[1]);
        }
        // Nothing waited: the reader tells of its next report, which may already have come.
        if (taken.empty() && reader.RequestNotice()) {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, timeout, [&] { return m_nQueued != nBefore; })) {
                break;
            }
        }
    }
    return bytes;
}

bool WaitForCount(CChildProcess& bridge, const std::string& text, std::size_t nCount,
                  std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bridge.CountLines(text) < nCount && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop also ends on more lines than asked for, and that fails here: 4 closes are not 3.
    return bridge.CountLines(text) == nCount;
}

std::u16string LibraryBesideTheProgram(const std::string& subfolder) {
    const std::string folder = BinDir() + (subfolder.empty() ? "" : "/" + subfolder) + "/";
    return std::u16string(folder.begin(), folder.end()) + kBridgeLibraryName;
}

std::vector<std::uint8_t> StreamOf(std::size_t nCount) {
    std::vector<std::uint8_t> bytes(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        // i / 256 shifts each block of 256, which would otherwise repeat: byte 0 is 0 but byte 256
        // is 1, so a lost block shows.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    return bytes;
}

std::u16string TokensOf(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    for (const std::uint8_t byte : bytes) {
        char token[4];
        std::snprintf(token, sizeof token, "%02x ", byte);
        text.append(token, token + 3);
    }
    return text;
}

void CUartConnectionTest::Connect(std::vector<std::string> extra) {
    m_farEnd = AttachWithUartEnd(m_bridges, std::move(extra), m_link);
    // A failed assertion leaves only Connect; the calling test goes on.
    ASSERT_EQ(m_library.Bind(LibraryBesideTheProgram()), BridgeBinding::Bound);
    ASSERT_TRUE(m_connection.Open(0));
}

void CUartConnectionTest::TearDown() {
    // m_farEnd is empty until Connect has attached a bridge to ask.
    if (HasFailure() && !m_farEnd.empty()) {
        std::fprintf(stderr, "%s\n", m_bridges.Bridge(0).Summary().c_str());
    }
}
