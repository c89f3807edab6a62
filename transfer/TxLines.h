#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Lays out the tokens of a TX file as the TX box shows them: each token upper-cased (a to
// z only) and followed by a space, and "\r\n" after every 16th token, counted across
// lines. Lines are added one at a time, so a file can be loaded line by line.
class CTxLinesBuilder {
public:
    // Adds the tokens of one line, given without its line end. An empty line adds nothing;
    // a line of whitespace alone adds one empty token, its space, which counts as a token.
    void AddLine(std::u16string_view line);

    // Makes room for TxTextLengthBound(inputLength) more characters, so that a long file is
    // laid out without its text being copied as it grows.
    void Reserve(std::size_t inputLength);

    const std::u16string& Text() const { return m_text; }

    // Hands over the text built so far and starts an empty one. The token count runs on,
    // so the pieces taken one after the other join up into the whole text.
    std::u16string TakeText();

private:
    std::u16string m_text;
    std::size_t m_count = 0;
};

// The most characters that lines holding inputLength characters in all, each line counted
// with one character for its line end (a file's size will do), add to the text, whatever
// count of tokens came before them. A line of L characters gives at most L + 1 characters
// of tokens and spaces, and tokens need a separator each, so there are at most
// inputLength / 2 of them: one "\r\n" per 32 characters, and one more for the count before.
std::size_t TxTextLengthBound(std::size_t inputLength);

// The TX text of a file's lines, each given without its line end.
std::u16string FormatTxLines(std::span<const std::u16string> lines);
