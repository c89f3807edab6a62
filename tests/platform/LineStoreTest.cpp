/*
 * Tests a store of text lines that are appended at the end and read or erased by index. Each test
 * builds its own store and compares what it reads back with the lines it put in. Besides plain
 * use, the tests cover embedded NULs, erasing at the end and in the middle, an index out of range,
 * a line far longer than the others, and use after Clear.
 */
#include "platform/LineStore.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::u16string> Lines(const CLineStore& store) {
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < store.Count(); ++i) {
        lines.push_back(store.Text(i));
        EXPECT_EQ(store.Length(i), lines.back().size());
    }
    return lines;
}

TEST(LineStoreTest, KeepsNarrowAndWideTextAsGiven) {
    CLineStore store;
    // The explicit length 3 keeps the NUL and the b after it; without it the string would end at
    // the NUL.
    const std::vector<std::u16string> lines{u"", u"AB CD ", u"\u00FF\u0080", u"\u20AC wide \u3000",
                                            std::u16string(u"a\0b", 3)};
    for (const auto& line : lines) {
        store.Append(line);
    }
    EXPECT_EQ(Lines(store), lines);
}

TEST(LineStoreTest, ReplacingTheLastLineReusesItsSpace) {
    CLineStore store;
    store.Append(u"first");
    for (int i = 0; i < 100000; ++i) {
        // The first pass erases "first", so the store holds exactly one line after every pass.
        store.Erase(store.Count() - 1);
        store.Append(u"tail " + std::u16string(static_cast<std::size_t>(i % 90), u'x'));
    }
    ASSERT_EQ(store.Count(), 1u);
    // The last pass has i = 99999, and 99999 % 90 = 9, so nine x follow "tail ".
    EXPECT_EQ(store.Text(0), u"tail " + std::u16string(99999 % 90, u'x'));
}

TEST(LineStoreTest, ErasingInTheMiddleShiftsTheRest) {
    CLineStore store;
    for (const char16_t* line : {u"a", u"b", u"c", u"d"}) {
        store.Append(line);
    }
    store.Erase(1);
    store.Erase(10); // outside: nothing
    EXPECT_EQ(Lines(store), (std::vector<std::u16string>{u"a", u"c", u"d"}));
    // Three lines are left here, so index 2 is the last one, and the next append takes its place.
    store.Erase(2);
    store.Append(u"e");
    EXPECT_EQ(Lines(store), (std::vector<std::u16string>{u"a", u"c", u"e"}));
}

TEST(LineStoreTest, LinesAcrossManyBlocksAndOneLargerThanABlock) {
    CLineStore store;
    const std::u16string huge(300 * 1024, u'Z');
    for (int i = 0; i < 20000; ++i) {
        store.Append(std::u16string(96, static_cast<char16_t>(u'A' + i % 26)));
        if (i == 5000) {
            store.Append(huge);
        }
    }
    EXPECT_EQ(store.Count(), 20001u);
    // The huge line was appended right after the line of i = 5000, which puts it at index 5001 and
    // moves each later line up by one. The last line, of i = 19999, is therefore at 20000 and
    // consists of the letter F, as 19999 % 26 = 5.
    EXPECT_EQ(store.Text(5001), huge);
    EXPECT_EQ(store.Text(20000), std::u16string(96, static_cast<char16_t>(u'A' + 19999 % 26)));
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    store.Append(u"again");
    EXPECT_EQ(store.Text(0), u"again");
}

} // namespace
