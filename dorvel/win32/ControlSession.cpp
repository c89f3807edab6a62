/*
 * Carries one request and one reply over a control pipe, using a single overlapped operation for
 * both. The state goes from Reading to Answering in TakeRequest, to Writing in Answer and to Over
 * in Pump; a failure on the way leads straight to Over.
 */
#include "dorvel/win32/ControlSession.h"

CControlSession::CControlSession(CUniqueHandle hPipe) : m_hPipe(std::move(hPipe)) {
    if (!m_op.IsValid() ||
        !m_op.Started(::ReadFile(m_hPipe.Get(), m_buffer.data(),
                                 static_cast<DWORD>(m_buffer.size()), nullptr, m_op.Prepare()))) {
        m_eState = EState::Over;
    }
}

CControlSession::~CControlSession() {
    // The system may still be using m_buffer or m_vReply, so the operation is cancelled before the
    // members go.
    m_op.Cancel(m_hPipe.Get());
}

std::optional<std::vector<std::uint8_t>> CControlSession::TakeRequest() {
    if (m_eState != EState::Reading || !m_op.Done()) {
        return std::nullopt;
    }
    const COverlappedOp::Result result = m_op.Finish(m_hPipe.Get());
    // A message longer than any request is refused whole: the asker gets no answer.
    if (!result.bOk) {
        m_eState = EState::Over;
        return std::nullopt;
    }
    m_eState = EState::Answering;
    return std::vector<std::uint8_t>(m_buffer.begin(), m_buffer.begin() + result.nBytes);
}

void CControlSession::Answer(const std::vector<std::uint8_t>& vReply) {
    // The reply is copied into the session because the write may go on after Answer returns.
    m_vReply = vReply;
    m_eState =
        m_op.Started(::WriteFile(m_hPipe.Get(), m_vReply.data(),
                                 static_cast<DWORD>(m_vReply.size()), nullptr, m_op.Prepare()))
            ? EState::Writing
            : EState::Over;
}

void CControlSession::Pump() {
    if (m_eState == EState::Writing && m_op.Done()) {
        // The result is not looked at: delivered or failed, the session is over.
        m_op.Finish(m_hPipe.Get());
        m_eState = EState::Over;
    }
}
