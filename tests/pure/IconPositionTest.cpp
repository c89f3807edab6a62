/*
 * Checks that IconPosition centres a square icon in client areas larger and smaller than itself.
 */
#include "app/IconPosition.h"

#include <gtest/gtest.h>

namespace {

struct IconCase {
    const char* name;
    int clientWidth, clientHeight, icon;
    IconPoint expected;
};

// The expected values follow (client - icon + 1) / 2 in integer division: 37 gives 6 / 2 = 3, and
// 0 gives -31 / 2 = -15, where an arithmetic shift would give -16.
const IconCase kIconCases[] = {
    {"Centred", 36, 36, 32, {2, 2}},
    {"OddWidthRoundsUp", 37, 36, 32, {3, 2}},
    {"NarrowerThanTheIconTruncatesTowardZero", 0, 0, 32, {-15, -15}},
    {"OnePixelShort", 31, 30, 32, {0, 0}},
    {"Large", 893, 599, 32, {431, 284}},
};

class IconPositionTest : public testing::TestWithParam<IconCase> {};

TEST_P(IconPositionTest, CentresTheIconInTheClientArea) {
    const IconCase& c = GetParam();
    EXPECT_EQ(IconPosition(c.clientWidth, c.clientHeight, c.icon, c.icon), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Clients, IconPositionTest, testing::ValuesIn(kIconCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
