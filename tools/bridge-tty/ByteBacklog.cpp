/*
 * Queues bytes in blocks of fixed capacity: Append fills the last block, a reader alternates Front
 * and Consume on the first, and m_nSize counts the bytes not yet consumed.
 */
#include "tools/bridge-tty/ByteBacklog.h"

#include <algorithm>

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

} // namespace

std::size_t CByteBacklog::Append(std::span<const std::uint8_t> bytes) {
    // m_nSize never exceeds m_nLimit, so the subtraction cannot wrap. With a limit of 10 and 8
    // bytes held, 5 new ones keep 2 and return 3.
    const std::size_t nKept = std::min(bytes.size(), m_nLimit - m_nSize);
    std::span<const std::uint8_t> kept = bytes.first(nKept);
    while (!kept.empty()) {
        if (m_blocks.empty() || m_blocks.back().size() == kBlockBytes) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlockBytes);
        }
        std::vector<std::uint8_t>& block = m_blocks.back();
        const std::size_t nTaken = std::min(kept.size(), kBlockBytes - block.size());
        block.insert(block.end(), kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(nTaken));
        kept = kept.subspan(nTaken);
    }
    m_nSize += nKept;
    return bytes.size() - nKept;
}

std::span<const std::uint8_t> CByteBacklog::Front() const {
    if (m_blocks.empty()) {
        return {};
    }
    return std::span<const std::uint8_t>(m_blocks.front()).subspan(m_nFrontOffset);
}

void CByteBacklog::Consume(std::size_t nCount) {
    nCount = std::min(nCount, Front().size());
    m_nFrontOffset += nCount;
    m_nSize -= nCount;
    // A block goes once it is read to its end, even a part-filled one, so Front is empty only when
    // nothing is kept.
    if (!m_blocks.empty() && m_nFrontOffset == m_blocks.front().size()) {
        m_blocks.pop_front();
        m_nFrontOffset = 0;
    }
}

void CByteBacklog::Clear() {
    m_blocks.clear();
    m_nFrontOffset = 0;
    m_nSize = 0;
}
