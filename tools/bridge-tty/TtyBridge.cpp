#include "tools/bridge-tty/TtyBridge.h"

#include "bridge/UartConfigReport.h"
#include "platform/posix/HandleFd.h"
#include "tools/bridge-tty/BridgePacing.h"
#include "transfer/OutputReports.h"

#include <algorithm>
#include <array>
#include <poll.h>

namespace {

// The terminal program sets the rate and the stop bits; the parity comes from the command
// line.
UartSettings UartSettingsOf(const PtyLineSettings& line, EParity eParity) {
    return {line.nBaud, line.bTwoStopBits ? 2 : 1, eParity};
}

} // namespace

CTtyBridge::CTtyBridge(const CBridgeLibrary& library, CSerialPty& pty, CBridgeChoice choice,
                       EParity eParity, std::size_t nBacklogBytes, TtyOutput output)
    : m_library(library), m_pty(pty), m_choice(std::move(choice)), m_eParity(eParity),
      m_output(std::move(output)), m_connection(library),
      m_feed(pty, nBacklogBytes, [this] { m_wake.Signal(); }), m_reader(kStreamPause),
      m_sender({[this] { m_wake.Signal(); }, [this] { Round(false); }}) {}

CTtyBridge::~CTtyBridge() {
    Disconnect();
}

bool CTtyBridge::Start() {
    std::string strError;
    if (!m_choice.Open(m_library, m_connection, strError)) {
        m_output.fnError(strError);
        return false;
    }
    const std::optional<PtyLineSettings> settings = m_pty.LineSettings();
    if (!settings || !Configure(*settings) || !Connect()) {
        m_connection.Close();
        return false;
    }
    return true;
}

void CTtyBridge::Run(int fdStop) {
    m_fdStop = fdStop;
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

void CTtyBridge::Round(bool bReadTerminal) {
    const bool bToTerminal = m_feed.HasBacklog();
    std::array<pollfd, 3> fds{{
        {WakeEventFd(m_wake), POLLIN, 0},
        {m_fdStop, POLLIN, 0},
        {m_pty.MasterFd(),
         static_cast<short>((bReadTerminal ? POLLIN : 0) | (bToTerminal ? POLLOUT : 0)), 0},
    }};
    ::poll(fds.data(), fds.size(), RoundTimeout());
    if ((fds[1].revents & POLLIN) != 0) {
        m_bStopping = true;
        // A write that the bridge does not take must not hold up the end.
        m_sender.Cancel();
    }
    if ((fds[0].revents & POLLIN) != 0) {
        m_wake.Reset();
    }
    m_feed.WriteBacklog();
    TellOverruns();
    if (m_bReaderGone.load()) {
        m_bGone = true;
    }
    if (bReadTerminal && (fds[2].revents & POLLIN) != 0) {
        ReadTerminal();
    }
    TellDrops(false);
}

int CTtyBridge::RoundTimeout() const {
    std::optional<Clock::time_point> due;
    if (m_bGone) {
        due = m_nextAttempt;
    }
    // The reader drops bytes without a word to this thread, only while bytes wait for the
    // terminal: meanwhile their count is looked at as often as it may be told.
    if (m_feed.HasBacklog() || m_feed.Dropped() != m_nDroppedTold) {
        due = due ? std::min(*due, m_nextDropLine) : m_nextDropLine;
    }
    if (!due) {
        return -1;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
}

void CTtyBridge::ReadTerminal() {
    std::vector<std::uint8_t> vBytes;
    switch (m_pty.Read(vBytes)) {
    case CSerialPty::ReadResult::Data:
        if (m_connection.IsOpen() && !m_bGone) {
            m_reader.ProgramWrote();
            SendToBridge(vBytes);
        } else {
            m_nDiscarded += vBytes.size();
        }
        break;
    case CSerialPty::ReadResult::SettingsChanged:
        FollowLineSettings();
        break;
    case CSerialPty::ReadResult::Failed:
        m_output.fnError("cannot read the pseudo-terminal; ending");
        m_bStopping = true;
        break;
    case CSerialPty::ReadResult::Nothing:
        break;
    }
}

// Each read's bytes go at once, in reports of up to 31 bytes; the next read waits for them.
void CTtyBridge::SendToBridge(std::span<const std::uint8_t> bytes) {
    // An unplug fails the write; a stop signal cancels it (Round).
    const CTxSender::Result result =
        m_sender.SendAll(m_connection.TxHandle(), PackOutputReports(bytes));
    switch (result) {
    case CTxSender::Result::Sent:
        break;
    case CTxSender::Result::Gone:
        m_bGone = true;
        break;
    case CTxSender::Result::Failed:
        m_output.fnError("a write to the bridge failed; the rest of " +
                         std::to_string(bytes.size()) + " bytes from the terminal was not sent");
        break;
    case CTxSender::Result::Stopped:
        break;
    }
}

void CTtyBridge::FollowLineSettings() {
    const std::optional<PtyLineSettings> settings = m_pty.LineSettings();
    if (!settings || settings == m_triedSettings) {
        return;
    }
    if (m_connection.IsOpen() && !m_bGone) {
        Configure(*settings);
    }
}

bool CTtyBridge::Configure(const PtyLineSettings& settings) {
    m_triedSettings = settings;
    const UartSettings uart = UartSettingsOf(settings, m_eParity);
    if (settings.nBaud != 0 && m_connection.Configure(MakeUartConfigReport(uart))) {
        m_goodSettings = settings;
        m_output.fnEvent("config " + FormatUartSettings(uart));
        return true;
    }
    std::string strError = "the bridge cannot take " + FormatUartSettings(uart);
    if (m_goodSettings) {
        strError += "; it keeps " + FormatUartSettings(UartSettingsOf(*m_goodSettings, m_eParity));
    }
    m_output.fnError(strError);
    return false;
}

bool CTtyBridge::Connect() {
    m_bReaderGone = false;
    m_bGone = false;
    m_nOverrunsTold = 0;
    if (!m_reader.Start(m_connection.RxHandle(),
                        {[this](std::span<const std::uint8_t> bytes) { m_feed.Deliver(bytes); },
                         [this] { m_wake.Signal(); },
                         [this] {
                             m_bReaderGone = true;
                             m_wake.Signal();
                         }})) {
        m_output.fnError("cannot start a thread to read the bridge");
        return false;
    }
    return true;
}

void CTtyBridge::Disconnect() {
    // What the reader read before it stopped is with the terminal, or in the backlog.
    m_reader.Stop();
    TellOverruns();
    m_connection.Close();
}

// The same bridge again gets the last settings it took, then the terminal's if they
// changed meanwhile.
void CTtyBridge::TryAgain() {
    m_nextAttempt = Clock::now() + kRetryInterval;
    if (!m_choice.OpenAgain(m_library, m_connection)) {
        return;
    }
    // A bridge that does not take the settings it had is not back: it is looked for again,
    // as one that cannot be opened.
    if ((m_goodSettings && !Configure(*m_goodSettings)) || !Connect()) {
        m_connection.Close();
        // A report that timed out took seconds: the pause before the next attempt is whole.
        m_nextAttempt = Clock::now() + kRetryInterval;
        return;
    }
    if (m_nDiscarded > 0) {
        m_output.fnError(std::to_string(m_nDiscarded) +
                         " bytes from the terminal were dropped while the bridge was gone");
        m_nDiscarded = 0;
    }
    m_output.fnEvent("back");
    m_triedSettings = m_goodSettings;
    FollowLineSettings();
}

void CTtyBridge::TellDrops(bool bNow) {
    const std::uint64_t nDropped = m_feed.Dropped();
    if (nDropped == m_nDroppedTold || (!bNow && Clock::now() < m_nextDropLine)) {
        return;
    }
    m_output.fnEvent("dropped " + std::to_string(nDropped));
    m_nDroppedTold = nDropped;
    m_nextDropLine = Clock::now() + kDropLineInterval;
}

// A line each time the reader found the bridge's buffer full: the bridge may have dropped
// input reports before they were read, bytes that neither the terminal nor the backlog's
// count will ever see. A reader that stays behind for a while finds it full once.
void CTtyBridge::TellOverruns() {
    for (const std::uint64_t nOverruns = m_reader.Overruns(); m_nOverrunsTold < nOverruns;
         ++m_nOverrunsTold) {
        m_output.fnEvent("overrun");
    }
}
