#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

// Bytes on their way to a reader that takes them at its own pace, oldest first, up to a
// bound. Bytes past the bound are not kept: the oldest stay, as a bridge's queue keeps them.
class CByteBacklog {
public:
    explicit CByteBacklog(std::size_t nLimit) : m_nLimit(nLimit) {}

    // Keeps what fits; returns how many bytes did not.
    std::size_t Append(std::span<const std::uint8_t> bytes);
    // The oldest bytes, as many as lie together; empty when there are none.
    std::span<const std::uint8_t> Front() const;
    // Forgets the first nCount bytes of Front().
    void Consume(std::size_t nCount);
    // Forgets every byte kept (a client's purge).
    void Clear();

    std::size_t Size() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }

private:
    const std::size_t m_nLimit;
    // Blocks of up to a fixed size, so that appending and taking never move what is kept.
    std::deque<std::vector<std::uint8_t>> m_blocks;
    std::size_t m_nFrontOffset = 0;
    std::size_t m_nSize = 0;
};
