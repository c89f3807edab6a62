// A handle's queue of input reports, on every system: a handle that stops reading loses
// the reports past a queue's worth, the log tells them by its number, and once it reads
// again it gets new reports.

#include "BridgeCaseFixture.h"
#include "tests/dorvel/HandleFixtures.h"

#include <string>

namespace {

// As a HID driver keeps them: hidraw's ring of 64 entries leaves one free to tell a full
// ring from an empty one.
constexpr std::size_t kQueueReports = 63;

using QueueTest = TTwoHandleFixture<CBridgeCaseFixture>;

// 31 bytes that tell report n apart from every other of the test.
std::string Payload(std::size_t nReport) {
    std::string strPayload(31, '\0');
    for (std::size_t i = 0; i < strPayload.size(); ++i) {
        strPayload[i] = static_cast<char>(nReport + i);
    }
    return strPayload;
}

// A receive handle that read, then stopped (its program stopped, say) while the bridge went
// on: its drops are told under its number, and the transmit handle's never.
TEST_F(QueueTest, AStoppedReadersDropsAreToldByItsNumber) {
    void* hTx = m_hFirst;
    void* hRx = m_hSecond;
    ASSERT_TRUE(SendText(hTx, "first"));
    ASSERT_EQ(ReadText(hRx, 5), "first");
    constexpr std::size_t kReports = 100;
    for (std::size_t n = 0; n < kReports; ++n) {
        ASSERT_TRUE(SendText(hTx, Payload(n)));
    }
    EXPECT_EQ(DropsTold("a", kReports - kQueueReports), (Drops{{2, kReports - kQueueReports}}));
}

TEST_F(QueueTest, HandleThatReadsAgainGetsNewReports) {
    void* hIdle = m_hFirst;
    void* hBusy = m_hSecond;
    std::string strQueued;
    for (std::size_t n = 0; n < 70; ++n) {
        ASSERT_TRUE(SendText(hBusy, Payload(n)));
        ASSERT_EQ(ReadText(hBusy, 31), Payload(n));
        if (n < kQueueReports) {
            strQueued += Payload(n);
        }
    }
    // The idle handle holds the oldest, a queue's worth.
    EXPECT_EQ(ReadText(hIdle, strQueued.size()), strQueued);
    ASSERT_TRUE(SendText(hBusy, "fresh"));
    EXPECT_EQ(ReadText(hIdle, 5), "fresh");
}

} // namespace
