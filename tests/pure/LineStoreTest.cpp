#include "rxlines/LineStore.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

// A completed RX line, written out by hand: 32 tokens.
const std::u16string kFullLine = u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                                 u"F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E FF ";
const std::u16string kOtherFullLine = u"FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
                                      u"80 7F 80 7F 80 7F 80 7F 80 7F 80 7F 80 7F 80 7F ";

// Every line of a store or a snapshot; a store's lengths must agree with its texts.
template <class Lines> std::vector<std::u16string> TextsOf(const Lines& store) {
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < store.Count(); ++i) {
        lines.push_back(store.Text(i));
        if constexpr (requires { store.Length(i); }) {
            EXPECT_EQ(store.Length(i), lines.back().size());
        }
    }
    return lines;
}

TEST(LineStoreTest, KeepsNarrowAndWideTextAsGiven) {
    CLineStore store;
    const std::vector<std::u16string> lines{u"", u"AB CD ", u"\u00FF\u0080", u"\u20AC wide \u3000",
                                            std::u16string(u"a\0b", 3)};
    for (const auto& line : lines) {
        store.Append(line);
    }
    EXPECT_EQ(TextsOf(store), lines);
}

TEST(LineStoreTest, ReplacingTheLastLineReusesItsSpace) {
    CLineStore store;
    store.Append(u"first");
    for (int i = 0; i < 100000; ++i) {
        store.Erase(store.Count() - 1);
        store.Append(u"tail " + std::u16string(static_cast<std::size_t>(i % 90), u'x'));
    }
    ASSERT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.Text(0), u"tail " + std::u16string(99999 % 90, u'x'));
}

TEST(LineStoreTest, ErasingInTheMiddleShiftsTheRest) {
    CLineStore store;
    for (const char16_t* line : {u"a", u"b", u"c", u"d"}) {
        store.Append(line);
    }
    store.Erase(1);
    store.Erase(10); // outside: nothing
    EXPECT_EQ(TextsOf(store), (std::vector<std::u16string>{u"a", u"c", u"d"}));
    store.Erase(2);
    store.Append(u"e");
    EXPECT_EQ(TextsOf(store), (std::vector<std::u16string>{u"a", u"c", u"e"}));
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
    EXPECT_EQ(store.Text(5001), huge);
    EXPECT_EQ(store.Text(20000), std::u16string(96, static_cast<char16_t>(u'A' + 19999 % 26)));
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    store.Append(u"again");
    EXPECT_EQ(store.Text(0), u"again");
}

// Lines that look like RX lines but are not 32 "%02X " tokens come back exactly as given.
TEST(LineStoreTest, KeepsLinesNearTheRxFormAsGiven) {
    CLineStore store;
    std::u16string lower = kFullLine;
    lower[19] = u'a'; // "0A" as "0a"
    std::u16string tabbed = kFullLine;
    tabbed[2] = u'\t';
    const std::vector<std::u16string> lines{kFullLine,
                                            kFullLine.substr(0, 93),
                                            kFullLine + u"00 ",
                                            kFullLine.substr(0, 95),
                                            lower,
                                            tabbed,
                                            u"",
                                            kOtherFullLine};
    for (const auto& line : lines) {
        store.Append(line);
    }
    EXPECT_EQ(TextsOf(store), lines);
}

// The list box's own use: each report deletes the last line and appends it again, and a
// completed line is followed by a new empty one.
TEST(LineStoreTest, TheRxListsWayOfWritingKeepsEveryLine) {
    CLineStore store;
    store.Append(u"");
    std::vector<std::u16string> expected;
    for (int line = 0; line < 40000; ++line) {
        const std::u16string& full = line % 3 == 0 ? kOtherFullLine : kFullLine;
        for (std::size_t tokens = 10; tokens < 32; tokens += 10) {
            store.Erase(store.Count() - 1);
            store.Append(full.substr(0, tokens * 3));
        }
        store.Erase(store.Count() - 1);
        store.Append(full);
        store.Append(u"");
        expected.push_back(full);
    }
    expected.push_back(u"");
    EXPECT_EQ(TextsOf(store), expected);
}

// Any sequence of appends and erases gives the lines a plain vector of strings gives.
TEST(LineStoreTest, AgreesWithAVectorOfStringsUnderRandomChanges) {
    std::mt19937 random(17);
    CLineStore store;
    std::vector<std::u16string> model;
    const std::vector<std::u16string> texts{kFullLine, kOtherFullLine, u"", u"AB ", u"text"};
    for (int step = 0; step < 20000; ++step) {
        const unsigned choice = random() % 10;
        if (choice < 6 || model.empty()) {
            const std::u16string& text = texts[random() % texts.size()];
            store.Append(text);
            model.push_back(text);
        } else if (choice < 9) {
            // The last line most of the time, as the RX list does; anywhere otherwise.
            const std::size_t index =
                random() % 2 == 0 ? model.size() - 1 : random() % model.size();
            store.Erase(index);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(index));
        } else if (step % 1000 == 999) {
            store.Clear();
            model.clear();
        }
        ASSERT_EQ(store.Count(), model.size()) << "after step " << step;
    }
    EXPECT_EQ(TextsOf(store), model);
}

// A save reads the lines of the moment it began while the list goes on: its last lines
// are rewritten in place, the list is cleared and filled again.
TEST(LineStoreTest, ASnapshotKeepsTheLinesOfItsMoment) {
    CLineStore store;
    for (int i = 0; i < 20000; ++i) { // more than one block of packed lines
        store.Append(i % 2 == 0 ? kFullLine : kOtherFullLine);
    }
    store.Append(u"01 02 ");
    const std::vector<std::u16string> before = TextsOf(store);
    const CLineStoreSnapshot snapshot = store.Snapshot();

    for (int i = 0; i < 3; ++i) {
        store.Erase(store.Count() - 1);
    }
    for (int i = 0; i < 5; ++i) {
        store.Append(kFullLine.substr(0, 3) + kOtherFullLine.substr(3));
    }
    EXPECT_EQ(TextsOf(snapshot), before);
    store.Clear();
    for (int i = 0; i < 20000; ++i) {
        store.Append(kOtherFullLine);
    }
    EXPECT_EQ(TextsOf(snapshot), before);
}

// A save reads its snapshot on a thread of its own while the list goes on changing on the
// UI thread, across the end of a block and back.
TEST(LineStoreTest, ASnapshotIsReadOnAnotherThreadWhileTheStoreChanges) {
    CLineStore store;
    for (int i = 0; i < 16380; ++i) {
        store.Append(kFullLine);
    }
    store.Append(u"01 ");
    const CLineStoreSnapshot snapshot = store.Snapshot();
    const std::vector<std::u16string> before = TextsOf(store);
    std::vector<std::u16string> read;
    std::thread reader([&] { read = TextsOf(snapshot); });
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 10; ++i) {
            store.Erase(store.Count() - 1);
        }
        for (int i = 0; i < 10; ++i) {
            store.Append(kOtherFullLine);
        }
    }
    store.Clear();
    reader.join();
    EXPECT_EQ(read, before);
}

// A packed line, the line being filled, plain text and an empty line.
template <class Lines> void ExpectBytesOfTokenLines(const Lines& lines) {
    std::array<std::uint8_t, CLineStore::kPackedBytes> bytes{};
    ASSERT_EQ(lines.Bytes(0, bytes), 32u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[10], 0x0A);
    EXPECT_EQ(bytes[16], 0xF0);
    EXPECT_EQ(bytes[31], 0xFF);
    ASSERT_EQ(lines.Bytes(1, bytes), 2u);
    EXPECT_EQ(bytes[0], 0x7E);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(lines.Bytes(2, bytes), std::nullopt);
    EXPECT_EQ(lines.Bytes(3, bytes), 0u);
    EXPECT_EQ(lines.Bytes(4, bytes), std::nullopt);
}

TEST(LineStoreTest, TheStoreAndASnapshotGiveTheBytesOfTokenLines) {
    CLineStore store;
    store.Append(kFullLine);
    store.Append(u"7E 00 ");
    store.Append(u"not tokens");
    store.Append(u"");
    ExpectBytesOfTokenLines(store);
    ExpectBytesOfTokenLines(store.Snapshot());
}

} // namespace
