#include "dorvel/win32/VirtualBridge.h"

#include "dorvel/win32/BridgeFolder.h"
#include "dorvel/win32/BridgePipeName.h"
#include "dorvel/win32/WinText.h"

#include <algorithm>

namespace {

// Whether a bridge still serves the pipe a file names, so that its name is taken.
bool PipeAnswers(const std::wstring& strPipe) {
    // Only a missing pipe counts as no answer. When every instance is busy the wait times out
    // after 1 ms, but the name still belongs to a running bridge.
    return ::WaitNamedPipeW(strPipe.c_str(), 1) || ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

// How soon a handle closed while the bridge has no room is seen.
constexpr std::chrono::milliseconds kHangUpLookInterval{50};

// Rounded up, so that a wait never ends just before its deadline.
DWORD MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
        return 0;
    }
    // With 1.2 ms left this gives 2. The cap stays one below INFINITE, which would mean a wait
    // without end.
    const auto nMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<DWORD>(std::min<long long>(nMs, INFINITE - 1));
}

} // namespace

CVirtualBridge::CVirtualBridge(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                               VirtualBridgeTiming timing, HANDLE hUartEvent)
    : m_core(std::move(pUart), std::move(sinks), timing), m_hUartEvent(hUartEvent),
      m_hStop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CVirtualBridge::~CVirtualBridge() {
    Unplug();
}

bool CVirtualBridge::Attach(const std::wstring& strDir, const std::string& strName,
                            std::string& strError) {
    if (!m_hStop.IsValid()) {
        strError = "cannot create the stop event: " + SystemReason(::GetLastError());
        return false;
    }
    return m_core.Attach(
        strName, [&](std::string& strWhy) { return PrepareBridgeDir(strDir, strWhy); },
        [&](const std::string& strTry, std::string& strWhy) {
            return Listen(BridgeFilePath(strDir, strTry), strTry, strWhy);
        },
        strError);
}

bool CVirtualBridge::Listen(const std::wstring& strFile, const std::string& strName,
                            std::string& strError) {
    // A file that nobody answers on is what a killed bridge leaves: take the name over.
    if (const std::optional<std::wstring> strOld = ReadBridgeFile(strFile);
        strOld && PipeAnswers(*strOld)) {
        strError = "cannot attach as " + Narrow(strFile) + ": a bridge named " + strName +
                   " is already attached";
        return false;
    }
    m_strPipe = MakeBridgePipeName();
    if (m_strPipe.empty()) {
        strError = "cannot make a pipe name: " + SystemReason(::GetLastError());
        return false;
    }
    // The pipes first: a walk that finds the file can connect at once.
    if (!m_handles.Listen(m_strPipe, strError) ||
        !m_control.Listen(ControlPipeName(m_strPipe), strError) ||
        !WriteBridgeFile(strFile, m_strPipe, strError)) {
        m_handles.Close();
        m_control.Close();
        return false;
    }
    m_strFile = strFile;
    return true;
}

// Only sets an event, so another thread may call it while Run() is waiting; closing the pipes is
// left to the thread in Run().
void CVirtualBridge::Stop() {
    ::SetEvent(m_hStop.Get());
}

void CVirtualBridge::Run(HANDLE hStop) {
    for (;;) {
        std::vector<HANDLE> vWaits = Waits(hStop);
        const std::optional<Clock::time_point> deadline = NextDeadline();
        DWORD nTimeout = deadline ? MillisecondsUntil(*deadline) : INFINITE;
        if (vWaits.size() > MAXIMUM_WAIT_OBJECTS) {
            vWaits.resize(MAXIMUM_WAIT_OBJECTS);
            nTimeout = std::min<DWORD>(nTimeout, 1);
        }
        if (::WaitForMultipleObjects(static_cast<DWORD>(vWaits.size()), vWaits.data(), FALSE,
                                     nTimeout) == WAIT_FAILED) {
            m_core.Sinks().Warning("waiting for events failed: " + SystemReason(::GetLastError()));
            break;
        }
        if (::WaitForSingleObject(m_hStop.Get(), 0) == WAIT_OBJECT_0 ||
            (hStop != nullptr && ::WaitForSingleObject(hStop, 0) == WAIT_OBJECT_0)) {
            break;
        }
        AcceptHandles();
        ServeSessions();
        ServeHandles();
        // Each input report as a HID read gives it: byte 0 the report identifier 0, byte 1
        // the payload length, then the payload, zero-filled.
        const bool bLoopback = m_hUartEvent == nullptr;
        m_core.Round<kPipeInputReportSize, 1>(m_vClients, !bLoopback, bLoopback);
    }
    Unplug();
}

std::vector<HANDLE> CVirtualBridge::Waits(HANDLE hStop) const {
    std::vector<HANDLE> vWaits{m_hStop.Get(), m_handles.Event(), m_control.Event()};
    if (hStop != nullptr) {
        vWaits.push_back(hStop);
    }
    // The UART's news is wanted only while there is room for its bytes or bytes for it:
    // otherwise its event would stay set and the loop would spin.
    const CBridgeWire& wire = m_core.Wire();
    if (m_hUartEvent != nullptr && (wire.RxHasRoom() || wire.HasTxReady())) {
        vWaits.push_back(m_hUartEvent);
    }
    for (const auto& pSession : m_vSessions) {
        vWaits.push_back(pSession->Event());
    }
    for (const auto& pClient : m_vClients) {
        pClient->AppendWaits(vWaits);
    }
    return vWaits;
}

std::optional<CVirtualBridge::Clock::time_point> CVirtualBridge::NextDeadline() const {
    std::optional<Clock::time_point> deadline = m_core.NextDeadline(m_vClients);
    const bool bRoom = m_core.Wire().TxHasRoom();
    // While the bridge has no room, a handle may close with no read under way: the loop
    // looks for it now and then.
    const bool bUnwatched = std::ranges::any_of(m_vClients, [](const auto& pClient) {
        return !pClient->ReadPending() && !pClient->Gone();
    });
    if (!bRoom && bUnwatched) {
        const Clock::time_point look = Clock::now() + kHangUpLookInterval;
        deadline = deadline ? std::min(*deadline, look) : look;
    }
    // Room that came after the handles were served, as the UART took the bytes that held
    // it: no read is under way to wake the wait, so the handles are served again at once.
    if (bRoom && bUnwatched) {
        deadline = Clock::now();
    }
    return deadline;
}

void CVirtualBridge::AcceptHandles() {
    std::string strError;
    while (m_handles.Ready()) {
        CUniqueHandle hPipe = m_handles.Accept(strError);
        if (hPipe.IsValid()) {
            m_vClients.push_back(
                std::make_unique<CBridgePipeClient>(std::move(hPipe), m_core.Open()));
        }
    }
    while (m_control.Ready()) {
        CUniqueHandle hPipe = m_control.Accept(strError);
        if (hPipe.IsValid()) {
            m_vSessions.push_back(std::make_unique<CControlSession>(std::move(hPipe)));
        }
    }
    if (!strError.empty()) {
        m_core.Sinks().Warning(strError);
    }
}

void CVirtualBridge::ServeSessions() {
    for (const auto& pSession : m_vSessions) {
        if (const std::optional<std::vector<std::uint8_t>> vRequest = pSession->TakeRequest()) {
            std::vector<std::uint8_t> vReply{kReplyRefused};
            std::string strEvent;
            if (const std::optional<ControlRequest> request = DecodeControlRequest(*vRequest)) {
                vReply = m_core.Answer(*request, strEvent);
            }
            pSession->Answer(vReply);
            if (!strEvent.empty()) {
                m_core.Sinks().Event(strEvent);
            }
        }
        pSession->Pump();
    }
    std::erase_if(m_vSessions, [](const auto& pSession) { return pSession->Over(); });
}

void CVirtualBridge::ServeHandles() {
    const CBridgeWire& wire = m_core.Wire();
    PipePacket packet;
    for (const auto& pClient : m_vClients) {
        pClient->PumpWrites();
        pClient->CollectRead();
        if (!wire.TxHasRoom()) {
            pClient->LookForHangUp();
        }
        // What a handle wrote before it closed still reaches the UART, in order; otherwise
        // its next message waits while the bridge has no room.
        while ((pClient->Gone() || wire.TxHasRoom()) && pClient->Receive(packet)) {
            m_core.TakePacket(packet.vBytes, packet.bTruncated);
            pClient->StartRead();
            pClient->CollectRead();
        }
        if (pClient->Gone() || wire.TxHasRoom()) {
            pClient->StartRead();
        }
    }
    const Clock::time_point now = Clock::now();
    std::erase_if(m_vClients, [&](const auto& pClient) {
        if (!pClient->Closed()) {
            return false;
        }
        m_core.Close(pClient->Drops(), now);
        return true;
    });
}

// No new walk finds the bridge, then every handle sees its end.
void CVirtualBridge::Unplug() {
    if (!m_strFile.empty()) {
        // Another bridge may have taken the name over and written its own pipe into the file,
        // which must then stay.
        if (ReadBridgeFile(m_strFile) == m_strPipe) {
            ::DeleteFileW(m_strFile.c_str());
        }
        // Run() ends with Unplug() and the destructor calls it again; the empty name makes the
        // second call leave the file alone.
        m_strFile.clear();
    }
    // The listeners close before the clients go, so that nobody connects in between. Handles still
    // open here end without a close event.
    m_handles.Close();
    m_control.Close();
    m_vSessions.clear();
    m_vClients.clear();
}
