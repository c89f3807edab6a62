/*
 * Queues sent bytes and gives them back in order, removing each as it is received.
 */
#include "dorvel/LoopbackUart.h"

#include <algorithm>

std::size_t CLoopbackUart::Send(std::span<const std::uint8_t> bytes) {
    // The subtraction cannot wrap, as the queue stays within kHeldBytes: with 250 held, 10 offered
    // bytes yield 6 taken.
    const std::size_t nTaken = std::min(bytes.size(), kHeldBytes - m_dqLine.size());
    m_dqLine.insert(m_dqLine.end(), bytes.begin(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(nTaken));
    return nTaken;
}

std::size_t CLoopbackUart::Receive(std::span<std::uint8_t> buffer) {
    const std::size_t nCount = std::min(buffer.size(), m_dqLine.size());
    std::copy_n(m_dqLine.begin(), nCount, buffer.begin());
    m_dqLine.erase(m_dqLine.begin(), m_dqLine.begin() + static_cast<std::ptrdiff_t>(nCount));
    return nCount;
}
