/*
 * Checks how many bits one byte takes on a serial line for given settings, and how long those bits
 * last.
 */
#include "dorvel/WireTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct WireCase {
    const char* name;
    UartSettings settings;
    int nBits;
    std::int64_t nByteNs;
};

// The time is bits times 1,000,000,000 over the baud rate, with the fraction dropped: 10 bits at
// 9600 give 1,041,666.67, kept as 1,041,666.
const WireCase kWireCases[] = {
    {"NoParityOneStop", {9600, 1, EParity::None}, 10, 1'041'666},
    {"OddParityOneStop", {9600, 1, EParity::Odd}, 11, 1'145'833},
    {"EvenParityTwoStop", {9600, 2, EParity::Even}, 12, 1'250'000},
    {"NoParityTwoStop", {115200, 2, EParity::None}, 11, 95'486},
};

class WireTimeTest : public testing::TestWithParam<WireCase> {};

TEST_P(WireTimeTest, CountsStartDataParityAndStopBits) {
    const WireCase& c = GetParam();
    EXPECT_EQ(WireBitsPerByte(c.settings), c.nBits);
    EXPECT_EQ(WireByteTime(c.settings).count(), c.nByteNs);
}

INSTANTIATE_TEST_SUITE_P(Cases, WireTimeTest, testing::ValuesIn(kWireCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
