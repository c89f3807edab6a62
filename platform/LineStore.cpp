/*
 * Packs line texts into blocks and keeps a small reference to each. Append picks one or two bytes
 * a character, takes room through Reserve and records the choice in the top bit of the size;
 * Length and Text test the same bit to undo it. New text goes only into the last block, and no
 * text spans two.
 */
#include "platform/LineStore.h"

#include <algorithm>
#include <cstring>

std::uint8_t* CLineStore::Reserve(std::size_t bytes, LineRef& ref) {
    // A line that does not fit opens a new block and the rest of the old one stays unused, as when
    // 44 bytes are left for a line of 50. A line longer than kBlockSize gets a block of its own
    // size.
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < bytes) {
        const std::size_t capacity = std::max(bytes, kBlockSize);
        m_blocks.push_back({std::make_unique_for_overwrite<std::uint8_t[]>(capacity), capacity, 0});
    }
    Block& block = m_blocks.back();
    ref.block = static_cast<std::uint32_t>(m_blocks.size() - 1);
    ref.offset = static_cast<std::uint32_t>(block.used);
    block.used += bytes;
    return block.data.get() + ref.offset;
}

void CLineStore::Append(std::u16string_view text) {
    const bool narrow = std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
    LineRef ref{};
    if (narrow) {
        std::uint8_t* out = Reserve(text.size(), ref);
        std::transform(text.begin(), text.end(), out,
                       [](char16_t c) { return static_cast<std::uint8_t>(c); });
        ref.bytes = static_cast<std::uint32_t>(text.size());
    } else {
        const std::size_t bytes = text.size() * sizeof(char16_t);
        std::memcpy(Reserve(bytes, ref), text.data(), bytes);
        // Five wide characters give 0x8000000A, ten bytes plus the flag, from which Length gets 5
        // again.
        ref.bytes = static_cast<std::uint32_t>(bytes) | kWide;
    }
    m_lines.push_back(ref);
}

void CLineStore::Erase(std::size_t index) {
    if (index >= m_lines.size()) {
        return;
    }
    const LineRef ref = m_lines[index];
    if (index + 1 == m_lines.size()) {
        // The last line is the last thing written, so its space can be taken back.
        Block& block = m_blocks[ref.block];
        block.used = ref.offset;
        if (block.used == 0 && ref.block + 1 == m_blocks.size()) {
            m_blocks.pop_back();
        }
        m_lines.pop_back();
        return;
    }
    // Only the reference goes; the text's bytes stay in their block.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
}

void CLineStore::Clear() {
    m_lines.clear();
    m_blocks.clear();
}

std::size_t CLineStore::Length(std::size_t index) const {
    if (index >= m_lines.size()) {
        return 0;
    }
    const std::uint32_t bytes = m_lines[index].bytes;
    return (bytes & kWide) != 0 ? (bytes & ~kWide) / sizeof(char16_t) : bytes;
}

std::u16string CLineStore::Text(std::size_t index) const {
    if (index >= m_lines.size()) {
        return {};
    }
    const LineRef& ref = m_lines[index];
    const std::uint8_t* data = m_blocks[ref.block].data.get() + ref.offset;
    std::u16string text(Length(index), u'\0');
    if ((ref.bytes & kWide) != 0) {
        // Wide text can start at an odd offset after narrow lines, so it is copied out, not read
        // in place as char16_t.
        std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    } else {
        std::copy(data, data + text.size(), text.begin());
    }
    return text;
}
