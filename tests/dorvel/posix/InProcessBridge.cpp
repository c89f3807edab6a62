/*
 * Runs a virtual bridge on a thread of its own and queues its event lines for the test. The
 * constructor attaches the bridge and takes the UART's path from the first event before the thread
 * starts. From then on OnEvent fills the queue and NextEvent drains it under one mutex, until
 * Unplug stops and joins the thread.
 */
#include "tests/dorvel/posix/InProcessBridge.h"

#include "dorvel/LoopbackUart.h"
#include "dorvel/posix/PtyUart.h"

#include <iostream>
#include <stdexcept>

namespace {

std::unique_ptr<CUart> MakeUart(EUartKind eUart) {
    if (eUart == EUartKind::Loopback) {
        return std::make_unique<CLoopbackUart>();
    }
    std::string strError;
    std::unique_ptr<CUart> pUart = CPtyUart::Open(strError);
    if (!pUart) {
        throw std::runtime_error(strError);
    }
    return pUart;
}

} // namespace

// The callback uses the mutex, condition and queue, so these must stay declared before m_bridge:
// they are then built before it and destroyed after it.
CInProcessBridge::CInProcessBridge(const std::string& strDir, EUartKind eUart,
                                   const std::string& strName, VirtualBridgeTiming timing)
    : m_bridge(MakeUart(eUart),
               {[this](const std::string& strLine) { OnEvent(strLine); },
                [](const std::string& strLine) { std::cerr << "bridge: " << strLine << '\n'; }},
               timing) {
    std::string strError;
    if (!m_bridge.Attach(strDir, strName, strError)) {
        throw std::runtime_error(strError);
    }
    m_strSocketPath = m_bridge.SocketPath();
    // No thread runs yet, so the line must already be queued when Attach returns; hence the zero
    // timeout.
    const std::optional<std::string> attached = NextEvent(std::chrono::milliseconds(0));
    const std::string strPrefix = "attached " + m_bridge.Name() + ' ';
    if (!attached || !attached->starts_with(strPrefix)) {
        throw std::runtime_error("no attached line: " + attached.value_or(""));
    }
    // For a bridge named "a" the prefix "attached a " is 11 characters long, and the rest is the
    // path.
    m_strUart = attached->substr(strPrefix.size());
    m_thread = std::thread([this] { m_bridge.Run(); });
}

CInProcessBridge::~CInProcessBridge() {
    Unplug();
}

void CInProcessBridge::Unplug() {
    // After a join the thread is no longer joinable, so the destructor may call this again.
    if (m_thread.joinable()) {
        m_bridge.Stop();
        m_thread.join();
    }
}

void CInProcessBridge::OnEvent(const std::string& strLine) {
    const std::lock_guard lock(m_mutex);
    m_dqEvents.push_back(strLine);
    m_changed.notify_all();
}

std::optional<std::string> CInProcessBridge::NextEvent(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_dqEvents.empty(); })) {
        return std::nullopt;
    }
    std::string strLine = m_dqEvents.front();
    m_dqEvents.pop_front();
    return strLine;
}

bool CInProcessBridge::WaitForEvent(const std::string& strLine, std::chrono::milliseconds timeout) {
    // A fixed deadline keeps other events from extending the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Past the deadline the remainder is negative; as zero it still takes lines already
        // queued.
        const std::optional<std::string> event =
            NextEvent(std::max(left, std::chrono::milliseconds(0)));
        if (!event) {
            return false;
        }
        if (*event == strLine) {
            return true;
        }
    }
}
