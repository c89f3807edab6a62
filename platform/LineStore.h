#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compact storage for the lines of a list box that may hold millions of them: text is
// packed into large blocks, one byte a character where every character fits in 8 bits,
// and each line costs a 12-byte reference besides its text. Appending and removing the
// last line take constant time.
class CLineStore {
public:
    std::size_t Count() const { return m_lines.size(); }
    void Append(std::u16string_view text);
    // Removes a line. Constant time for the last line; the others shift down.
    void Erase(std::size_t index);
    void Clear();

    std::u16string Text(std::size_t index) const;
    std::size_t Length(std::size_t index) const;

private:
    static constexpr std::size_t kBlockSize = 256 * 1024;
    static constexpr std::uint32_t kWide = 0x80000000u;

    struct LineRef {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t bytes; // with kWide set, the text is stored as UTF-16
    };

    struct Block {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    std::uint8_t* Reserve(std::size_t bytes, LineRef& ref);

    std::vector<Block> m_blocks;
    std::deque<LineRef> m_lines;
};
