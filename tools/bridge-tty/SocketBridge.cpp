#include "tools/bridge-tty/SocketBridge.h"

#include <array>
#include <vector>

namespace {

// What a second client reads before its connection is closed.
constexpr std::string_view kBusyLine = "bridge-tty: the port is in use by another client\r\n";
// The most taken from the client in one read; the next read waits until these are sent.
constexpr std::size_t kClientReadBytes = 4096;

} // namespace

CSocketBridge::CSocketBridge(const CBridgeLibrary& library, CTcpServer& server,
                             CBridgeChoice choice, CClientProtocol protocol,
                             const UartSettings& first, std::size_t nBacklogBytes, TtyOutput output)
    : m_server(server), m_protocol(std::move(protocol)),
      m_output(output), m_port{first, true, true},
      m_feed(server, m_protocol, nBacklogBytes, [this] { m_wake.Signal(); }),
      // The same bridge again gets the settings in force.
      m_side(library, std::move(choice), m_wake, "client", std::move(output),
             {[this](std::span<const std::uint8_t> bytes) { m_feed.Deliver(bytes); },
              [this] { Round(false); },
              [this] { return m_feed.Dropped(); },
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
    // Only this thread changes the client: it needs no lock to ask whether there is one.
    const bool bToClient = m_server.HasClient() && m_feed.HasWaiting();
    const TcpReadiness ready = m_server.Wait(m_wake, bReadClient, bToClient, m_side.RoundTimeout());
    if (ready.bWoken) {
        m_wake.Reset();
    }
    // After the reset: a Stop's signal that the reset took leaves its flag to be seen here.
    if (m_bStopAsked.load()) {
        m_bStopping = true;
        m_side.CancelWrite();
    }
    m_side.TakeReaderNews();
    // First: the port takes no newcomer while it keeps the client that left. A client
    // dropped here is not read for its leaving, which it would tell a second time.
    if (m_feed.IsClientGone()) {
        ClientGone();
    }
    const bool bClientReadable = ready.bReadable && m_server.HasClient();
    if (ready.bConnecting) {
        Accept();
    }
    if (bReadClient && bClientReadable) {
        ReadClient();
    }
    WriteToClient();
    m_side.TellDrops(false);
}

// A client while there is one; a newcomer meanwhile gets the busy line and is closed.
void CSocketBridge::Accept() {
    const auto fnBegin = [this](std::vector<std::uint8_t>& out) { m_protocol.Begin(out); };
    if (m_feed.Accept(kBusyLine, fnBegin) != ETcpAccept::Accepted) {
        return;
    }
    ++m_nClient;
    m_output.fnEvent("client " + m_server.ClientEndpoint());
}

void CSocketBridge::ReadClient() {
    std::array<std::uint8_t, kClientReadBytes> buffer{};
    const TcpTransfer received = m_feed.Receive(buffer);
    if (received.bGone) {
        ClientGone();
        return;
    }
    m_filtered.Clear();
    m_protocol.FromClient(std::span(buffer).first(received.nBytes), m_filtered);
    m_feed.Append(m_filtered.vReply);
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
    if (!m_feed.SendWaiting()) {
        ClientGone();
    }
}

// What was on its way to the client that left is lost with its socket's; the backlog
// waits for the next.
void CSocketBridge::ClientGone() {
    m_feed.DropClient();
    m_output.fnEvent("client gone");
}

// The bridge gets the line a request asks for when it differs; the answer is what is in
// force afterwards, the old value when the bridge refused the new one.
void CSocketBridge::TakeRequest(const ComPortRequest& request) {
    if (request.eCommand == EComPortCommand::PurgeData &&
        request.nValue != static_cast<std::uint32_t>(EComPortPurge::Transmit)) {
        // Nothing waits to be sent to the bridge: a client's bytes are read only once the
        // last were written.
        m_feed.Purge();
    }
    ComPortState wanted = RequestedComPortState(m_port, request);
    if (wanted.uart != m_port.uart && !Configure(wanted.uart)) {
        wanted.uart = m_port.uart;
    }
    m_port = wanted;
    std::vector<std::uint8_t> vAnswer;
    m_protocol.Answer(request, m_port, vAnswer);
    m_feed.Append(vAnswer);
}

bool CSocketBridge::Configure(const UartSettings& settings) {
    return m_side.Configure(settings, settings != m_port.uart
                                          ? std::optional<UartSettings>(m_port.uart)
                                          : std::nullopt);
}
