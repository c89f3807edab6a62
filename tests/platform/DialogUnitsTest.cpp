#include "platform/DialogUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogUnitsTest, BaseUnitsComeFromTheAlphabetAndTheFontHeight) {
    // The 52 letters average 8.5 pixels here: (442 / 26 + 1) / 2 = 9.
    EXPECT_EQ(BaseUnitsFromFont(442, 18).x, 9);
    EXPECT_EQ(BaseUnitsFromFont(442, 18).y, 18);
    // The classic 8-point dialog font: 6 by 13.
    EXPECT_EQ(BaseUnitsFromFont(286, 13).x, 6);
}

struct UnitCase {
    int units;
    int base;
    int expectedX; // units * base / 4, rounded half away from zero
    int expectedY; // units * base / 8, the same
};

class DialogUnitsConversionTest : public testing::TestWithParam<UnitCase> {};

TEST_P(DialogUnitsConversionTest, RoundsHalfAwayFromZero) {
    const UnitCase c = GetParam();
    EXPECT_EQ(DialogUnitsToPixelsX(c.units, {c.base, c.base}), c.expectedX);
    EXPECT_EQ(DialogUnitsToPixelsY(c.units, {c.base, c.base}), c.expectedY);
}

INSTANTIATE_TEST_SUITE_P(Units, DialogUnitsConversionTest,
                         testing::Values(UnitCase{397, 9, 893, 447}, UnitCase{266, 18, 1197, 599},
                                         UnitCase{2, 6, 3, 2}, UnitCase{1, 2, 1, 0},
                                         UnitCase{-2, 6, -3, -2}, UnitCase{0, 9, 0, 0}));

} // namespace
