#include "tools/bridge-tty/SocketBridge.h"

#include <algorithm>
#include <array>

namespace {

// What a second client reads before its connection is closed.
constexpr std::string_view kBusyLine = "bridge-tty: the port is in use by another client\r\n";
// The bridge's bytes go to the client in pieces of up to this many (twice as many with
// Telnet's doubling), so that bytes for it wait in the backlog, where its bound holds.
constexpr std::size_t kClientPieceBytes = 4096;
// Answers wait for a client that does not read up to this many bytes beside a piece;
// past it they are dropped, a client's own loss, so that requests never grow memory.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
// The most taken from the client in one read; the next read waits until these are sent.
constexpr std::size_t kClientReadBytes = 4096;

} // namespace

CSocketBridge::CSocketBridge(const CBridgeLibrary& library, CTcpServer& server,
                             CBridgeChoice choice, CClientProtocol protocol,
                             const UartSettings& first, std::size_t nBacklogBytes, TtyOutput output)
    : m_server(server), m_protocol(std::move(protocol)),
      m_output(output), m_port{first, true, true}, m_backlog(nBacklogBytes),
      // The same bridge again gets the settings in force.
      m_side(library, std::move(choice), m_wake, "client", std::move(output),
             {[this](std::span<const std::uint8_t> bytes) { Deliver(bytes); },
              [this] { Round(false); },
              [this] { return Dropped(); },
              [this] { return Configure(m_port.uart); },
              {}}) {}

CSocketBridge::~CSocketBridge() = default;

bool CSocketBridge::Start() {
    return m_side.Start([this] { return Configure(m_port.uart); });
}

void CSocketBridge::Run() {
    while (!m_bStopping) {
        m_side.Tend();
        Round(true);
    }
    m_side.Finish();
}

void CSocketBridge::Stop() {
    m_bStopAsked = true;
    m_wake.Signal();
}

void CSocketBridge::Round(bool bReadClient) {
    bool bToClient = m_server.HasClient() && m_nToClientSent < m_vToClient.size();
    if (m_server.HasClient() && !bToClient) {
        const std::lock_guard lock(m_backlogMutex);
        bToClient = !m_backlog.IsEmpty();
    }
    const TcpReadiness ready =
        m_server.Wait(m_wake, bReadClient, bToClient, m_side.RoundTimeout(false));
    if (ready.bWoken) {
        m_wake.Reset();
    }
    // After the reset: a Stop's signal that the reset took leaves its flag to be seen here.
    if (m_bStopAsked.load()) {
        m_bStopping = true;
        m_side.CancelWrite();
    }
    m_side.TakeReaderNews();
    if (ready.bConnecting) {
        Accept();
    }
    if (bReadClient && ready.bReadable) {
        ReadClient();
    }
    WriteToClient();
    m_side.TellDrops(false);
}

// A client while there is one; a newcomer meanwhile gets the busy line and is closed.
void CSocketBridge::Accept() {
    if (m_server.AcceptWaiting(kBusyLine) != ETcpAccept::Accepted) {
        return;
    }
    ++m_nClient;
    m_output.fnEvent("client " + m_server.ClientEndpoint());
    m_vToClient.clear();
    m_nToClientSent = 0;
    m_protocol.Begin(m_vToClient);
}

void CSocketBridge::ReadClient() {
    std::array<std::uint8_t, kClientReadBytes> buffer{};
    const TcpTransfer received = m_server.Receive(buffer);
    if (received.bGone) {
        ClientGone();
        return;
    }
    m_filtered.Clear();
    m_protocol.FromClient(std::span(buffer).first(received.nBytes), m_filtered);
    AppendForClient(m_filtered.vReply);
    // The data first: pyserial waits for the answer to a setting before it writes again,
    // so data and requests in one read are data sent before the requests.
    const std::uint64_t nClient = m_nClient;
    if (!m_filtered.vData.empty()) {
        m_side.Send(m_filtered.vData);
    }
    // A client that left during the write, and the next one, do not get its answers.
    if (nClient != m_nClient || !m_server.HasClient()) {
        return;
    }
    for (const ComPortRequest& request : m_filtered.vRequests) {
        TakeRequest(request);
    }
}

void CSocketBridge::WriteToClient() {
    while (m_server.HasClient()) {
        if (m_nToClientSent == m_vToClient.size()) {
            m_vToClient.clear();
            m_nToClientSent = 0;
            const std::lock_guard lock(m_backlogMutex);
            if (m_backlog.IsEmpty()) {
                return;
            }
            const std::span<const std::uint8_t> front = m_backlog.Front();
            const std::size_t nPiece = std::min(front.size(), kClientPieceBytes);
            m_protocol.ToClient(front.first(nPiece), m_vToClient);
            m_backlog.Consume(nPiece);
        }
        const TcpTransfer sent = m_server.Send(std::span(m_vToClient).subspan(m_nToClientSent));
        if (sent.bGone) {
            ClientGone();
            return;
        }
        m_nToClientSent += sent.nBytes;
        if (m_nToClientSent < m_vToClient.size()) {
            return; // its socket is full; the next round asks when it takes bytes again
        }
    }
}

// What was on its way to the client that left is lost with its socket's; the backlog
// waits for the next.
void CSocketBridge::ClientGone() {
    m_server.DropClient();
    m_vToClient.clear();
    m_nToClientSent = 0;
    m_output.fnEvent("client gone");
}

void CSocketBridge::AppendForClient(std::span<const std::uint8_t> bytes) {
    if (m_vToClient.size() - m_nToClientSent + bytes.size() <=
        2 * kClientPieceBytes + kMaxAnswerBytes) {
        m_vToClient.insert(m_vToClient.end(), bytes.begin(), bytes.end());
    }
}

// The bridge gets the line a request asks for when it differs; the answer is what is in
// force afterwards, the old value when the bridge refused the new one.
void CSocketBridge::TakeRequest(const ComPortRequest& request) {
    if (request.eCommand == EComPortCommand::PurgeData &&
        request.nValue != static_cast<std::uint32_t>(EComPortPurge::Transmit)) {
        // Nothing waits to be sent to the bridge: a client's bytes are read only once the
        // last were written.
        const std::lock_guard lock(m_backlogMutex);
        m_backlog.Clear();
    }
    ComPortState wanted = RequestedComPortState(m_port, request);
    if (wanted.uart != m_port.uart && !Configure(wanted.uart)) {
        wanted.uart = m_port.uart;
    }
    m_port = wanted;
    std::vector<std::uint8_t> vAnswer;
    m_protocol.Answer(request, m_port, vAnswer);
    AppendForClient(vAnswer);
}

bool CSocketBridge::Configure(const UartSettings& settings) {
    return m_side.Configure(settings, settings != m_port.uart
                                          ? std::optional<UartSettings>(m_port.uart)
                                          : std::nullopt);
}

// The bytes wait in the backlog, where the loop takes them for the client; past its bound
// they are dropped, so the reader never waits for the client.
void CSocketBridge::Deliver(std::span<const std::uint8_t> bytes) {
    {
        const std::lock_guard lock(m_backlogMutex);
        m_nDropped += m_backlog.Append(bytes);
    }
    m_wake.Signal();
}

std::uint64_t CSocketBridge::Dropped() const {
    const std::lock_guard lock(m_backlogMutex);
    return m_nDropped;
}
