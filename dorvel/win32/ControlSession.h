#pragma once

#include "dorvel/VirtualProtocol.h"
#include "dorvel/win32/OverlappedOp.h"
#include "platform/win32/UniqueHandle.h"

#include <array>
#include <optional>
#include <vector>

// One connection to a bridge's control pipe: it brings one request (a control packet of
// VirtualProtocol.h) and takes one reply, then the bridge closes it. Keeping answers on
// connections of their own keeps them out of every handle's input reports.
class CControlSession {
public:
    // Starts reading the request.
    explicit CControlSession(CUniqueHandle hPipe);
    CControlSession(const CControlSession&) = delete;
    CControlSession& operator=(const CControlSession&) = delete;
    ~CControlSession();

    HANDLE Event() const { return m_op.Event(); }
    // The request, once it has come whole; the session then waits for Answer().
    std::optional<std::vector<std::uint8_t>> TakeRequest();
    // Writes the reply; the session is over when the asker has read it.
    void Answer(const std::vector<std::uint8_t>& vReply);
    // Collects the reply's write.
    void Pump();
    bool Over() const { return m_eState == EState::Over; }

private:
    enum class EState { Reading, Answering, Writing, Over };

    CUniqueHandle m_hPipe;
    COverlappedOp m_op;
    EState m_eState = EState::Reading;
    std::array<std::uint8_t, kControlPacketSize + 1> m_buffer{};
    std::vector<std::uint8_t> m_vReply;
};
