#include "tools/bridge-tty/SocketBridge.h"

#include "bridge/UartConfigReport.h"
#include "tools/bridge-tty/BridgePacing.h"
#include "transfer/OutputReports.h"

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
    : m_library(library), m_server(server), m_choice(std::move(choice)),
      m_protocol(std::move(protocol)), m_output(std::move(output)), m_connection(library),
      m_reader(kStreamPause),
      m_sender({[this] { m_wake.Signal(); }, [this] { Round(false); }}), m_port{first, true, true},
      m_backlog(nBacklogBytes) {}

CSocketBridge::~CSocketBridge() {
    Disconnect();
}

bool CSocketBridge::Start() {
    std::string strError;
    if (!m_choice.Open(m_library, m_connection, strError)) {
        m_output.fnError(strError);
        return false;
    }
    if (!Configure(m_port.uart) || !Connect()) {
        m_connection.Close();
        return false;
    }
    return true;
}

void CSocketBridge::Run() {
    while (!m_bStopping) {
        if (m_bGone && m_connection.IsOpen()) {
            Disconnect();
            m_output.fnEvent("gone");
            m_nextAttempt = Clock::now() + kRetryInterval;
        }
        if (m_bGone && Clock::now() >= m_nextAttempt) {
            TryAgain();
        }
        Round(true);
    }
    Disconnect();
    TellDrops(true);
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
    const TcpReadiness ready = m_server.Wait(m_wake, bReadClient, bToClient, RoundTimeout());
    if (ready.bWoken) {
        m_wake.Reset();
    }
    // After the reset: a Stop's signal that the reset took leaves its flag to be seen here.
    if (m_bStopAsked.load()) {
        m_bStopping = true;
        // A write that the bridge does not take must not hold up the end.
        m_sender.Cancel();
    }
    TakeReaderNews();
    if (ready.bConnecting) {
        Accept();
    }
    if (bReadClient && ready.bReadable) {
        ReadClient();
    }
    WriteToClient();
    TellDrops(false);
}

int CSocketBridge::RoundTimeout() const {
    std::optional<Clock::time_point> due;
    if (m_bGone) {
        due = m_nextAttempt;
    }
    if (Dropped() != m_nDroppedTold) {
        due = due ? std::min(*due, m_nextDropLine) : m_nextDropLine;
    }
    if (!due) {
        return -1;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
}

void CSocketBridge::TakeReaderNews() {
    TellOverruns();
    if (m_bReaderGone.load()) {
        m_bGone = true;
    }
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
        if (m_connection.IsOpen() && !m_bGone) {
            m_reader.ProgramWrote();
            SendToBridge(m_filtered.vData);
        } else {
            m_nDiscarded += m_filtered.vData.size();
        }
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

// Each read's bytes go at once, in reports of up to 31 bytes; the next read waits for them.
void CSocketBridge::SendToBridge(std::span<const std::uint8_t> bytes) {
    // An unplug fails the write; a stop cancels it (Round).
    switch (m_sender.SendAll(m_connection.TxHandle(), PackOutputReports(bytes))) {
    case CTxSender::Result::Sent:
    case CTxSender::Result::Stopped:
        break;
    case CTxSender::Result::Gone:
        m_bGone = true;
        break;
    case CTxSender::Result::Failed:
        m_output.fnError("a write to the bridge failed; the rest of " +
                         std::to_string(bytes.size()) + " bytes from the client was not sent");
        break;
    }
}

bool CSocketBridge::Configure(const UartSettings& settings) {
    if (settings.nBaud != 0 && m_connection.IsOpen() && !m_bGone &&
        m_connection.Configure(MakeUartConfigReport(settings))) {
        m_output.fnEvent("config " + FormatUartSettings(settings));
        return true;
    }
    std::string strError = "the bridge cannot take " + FormatUartSettings(settings);
    if (settings != m_port.uart) {
        strError += "; it keeps " + FormatUartSettings(m_port.uart);
    }
    m_output.fnError(strError);
    return false;
}

bool CSocketBridge::Connect() {
    m_bReaderGone = false;
    m_bGone = false;
    m_nOverrunsTold = 0;
    // The reader's thread: the bytes wait in the backlog, where the loop takes them for the
    // client; past its bound they are dropped, so the reader never waits for the client.
    const auto deliver = [this](std::span<const std::uint8_t> bytes) {
        {
            const std::lock_guard lock(m_backlogMutex);
            m_nDropped += m_backlog.Append(bytes);
        }
        m_wake.Signal();
    };
    if (!m_reader.Start(m_connection.RxHandle(), {deliver, [this] { m_wake.Signal(); },
                                                  [this] {
                                                      m_bReaderGone = true;
                                                      m_wake.Signal();
                                                  }})) {
        m_output.fnError("cannot start a thread to read the bridge");
        return false;
    }
    return true;
}

void CSocketBridge::Disconnect() {
    // What the reader read before it stopped is in the backlog.
    m_reader.Stop();
    TellOverruns();
    m_connection.Close();
}

// The same bridge again gets the settings in force.
void CSocketBridge::TryAgain() {
    m_nextAttempt = Clock::now() + kRetryInterval;
    if (!m_choice.OpenAgain(m_library, m_connection)) {
        return;
    }
    // Configure sends only to a bridge that is not gone; this one is open again.
    m_bGone = false;
    // A bridge that does not take the settings it had is not back: it is looked for again,
    // as one that cannot be opened.
    if (!Configure(m_port.uart) || !Connect()) {
        m_bGone = true;
        m_connection.Close();
        // A report that timed out took seconds: the pause before the next attempt is whole.
        m_nextAttempt = Clock::now() + kRetryInterval;
        return;
    }
    if (m_nDiscarded > 0) {
        m_output.fnError(std::to_string(m_nDiscarded) +
                         " bytes from the client were dropped while the bridge was gone");
        m_nDiscarded = 0;
    }
    m_output.fnEvent("back");
}

std::uint64_t CSocketBridge::Dropped() const {
    const std::lock_guard lock(m_backlogMutex);
    return m_nDropped;
}

void CSocketBridge::TellDrops(bool bNow) {
    const std::uint64_t nDropped = Dropped();
    if (nDropped == m_nDroppedTold || (!bNow && Clock::now() < m_nextDropLine)) {
        return;
    }
    m_output.fnEvent("dropped " + std::to_string(nDropped));
    m_nDroppedTold = nDropped;
    m_nextDropLine = Clock::now() + kDropLineInterval;
}

// A line each time the reader found the bridge's buffer full: the bridge may have dropped
// input reports before they were read.
void CSocketBridge::TellOverruns() {
    for (const std::uint64_t nOverruns = m_reader.Overruns(); m_nOverrunsTold < nOverruns;
         ++m_nOverrunsTold) {
        m_output.fnEvent("overrun");
    }
}
