/*
 * Builds the bench's inputs from fixed seeds, one per function; the standard fixes mt19937's
 * sequence and only % reduces it, so equal sizes give equal inputs.
 */
#include "bench/BenchInputs.h"

#include <random>

namespace {

const std::u16string kTokens[] = {u"00", u"7f", u"A5", u"0x1F", u"ff", u"+3",
                                  u"-1", u"c",  u"80", u"0X7E", u"12", u"FE"};
const std::u16string kSeparators[] = {u" ", u" ", u" ", u"  ", u"\t", u"\r\n", u" \t "};

} // namespace

std::u16string MakeTxText(std::size_t size) {
    std::mt19937 random(1);
    std::u16string text;
    // Before its last round the text is at most size - 1 long, and a round adds at most 4 + 3
    // characters, so size + 8 avoids a reallocation.
    text.reserve(size + 8);
    while (text.size() < size) {
        text += kTokens[random() % std::size(kTokens)];
        text += kSeparators[random() % std::size(kSeparators)];
    }
    text.resize(size);
    return text;
}

std::vector<std::u16string> MakeTxFileLines(std::size_t size) {
    std::mt19937 random(2);
    std::vector<std::u16string> lines;
    std::size_t total = 0;
    while (total < size) {
        std::u16string line;
        for (int i = 0; i < 16; ++i) {
            line += kTokens[random() % std::size(kTokens)];
            // Tabs follow the 5th, 10th and 15th tokens.
            line += i % 5 == 4 ? u"\t" : u" ";
        }
        total += line.size() + 1; // and its line feed
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::uint8_t> MakeRxBytes(std::size_t size) {
    std::mt19937 random(3);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}
