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

    const std::u16string& Text() const { return m_text; }

    // Hands over the text built so far and starts an empty one. The token count runs on,
    // so the pieces taken one after the other join up into the whole text.
    std::u16string TakeText();

private:
    std::u16string m_text;
    std::size_t m_count = 0;
};

// The TX text of a file's lines, each given without its line end.
std::u16string FormatTxLines(std::span<const std::u16string> lines);
