#include "tools/bridge-tty/BridgeSide.h"

#include "tools/bridge-tty/BridgePacing.h"
#include "transfer/OutputReports.h"

#include <algorithm>

CBridgeSide::CBridgeSide(const CBridgeLibrary& library, CBridgeChoice choice, CWakeEvent& wake,
                         std::string strPeer, TtyOutput output, Hooks hooks)
    : m_library(library), m_choice(std::move(choice)), m_wake(wake), m_strPeer(std::move(strPeer)),
      m_output(std::move(output)), m_hooks(std::move(hooks)), m_connection(library),
      m_reader(kStreamPause),
      m_sender({[this] { m_wake.Signal(); }, [this] { m_hooks.fnRound(); }}) {}

CBridgeSide::~CBridgeSide() {
    Disconnect();
}

bool CBridgeSide::Start(const std::function<bool()>& fnConfigure) {
    std::string strError;
    if (!m_choice.Open(m_library, m_connection, strError)) {
        m_output.fnError(strError);
        return false;
    }
    if (!fnConfigure() || !Connect()) {
        m_connection.Close();
        return false;
    }
    return true;
}

void CBridgeSide::Tend() {
    if (m_bGone && m_connection.IsOpen()) {
        Disconnect();
        m_output.fnEvent("gone");
        m_nextAttempt = Clock::now() + kRetryInterval;
    }
    if (m_bGone && Clock::now() >= m_nextAttempt) {
        TryAgain();
    }
}

void CBridgeSide::Finish() {
    Disconnect();
    TellDrops(true);
}

void CBridgeSide::Send(std::span<const std::uint8_t> bytes) {
    if (IsUp()) {
        m_reader.ProgramWrote();
        SendToBridge(bytes);
    } else {
        m_nDiscarded += bytes.size();
    }
}

// Each read's bytes go at once, in reports of up to 31 bytes; the next read waits for them.
void CBridgeSide::SendToBridge(std::span<const std::uint8_t> bytes) {
    // An unplug fails the write; a stop cancels it (CancelWrite).
    switch (m_sender.SendAll(m_connection.TxHandle(), PackOutputReports(bytes))) {
    case CTxSender::Result::Sent:
    case CTxSender::Result::Stopped:
        break;
    case CTxSender::Result::Gone:
        m_bGone = true;
        break;
    case CTxSender::Result::Failed:
        m_output.fnError("a write to the bridge failed; the rest of " +
                         std::to_string(bytes.size()) + " bytes from the " + m_strPeer +
                         " was not sent");
        break;
    }
}

bool CBridgeSide::Configure(const UartSettings& settings, const std::optional<UartSettings>& kept) {
    if (settings.nBaud != 0 && IsUp() && m_connection.Configure(MakeUartConfigReport(settings))) {
        m_output.fnEvent("config " + FormatUartSettings(settings));
        return true;
    }
    std::string strError = "the bridge cannot take " + FormatUartSettings(settings);
    if (kept) {
        strError += "; it keeps " + FormatUartSettings(*kept);
    }
    m_output.fnError(strError);
    return false;
}

void CBridgeSide::TakeReaderNews() {
    TellOverruns();
    if (m_bReaderGone.load()) {
        m_bGone = true;
    }
}

int CBridgeSide::RoundTimeout() const {
    std::optional<Clock::time_point> due;
    if (m_bGone) {
        due = m_nextAttempt;
    }
    if (m_hooks.fnDropped() != m_nDroppedTold) {
        due = due ? std::min(*due, m_nextDropLine) : m_nextDropLine;
    }
    if (!due) {
        return -1;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
}

bool CBridgeSide::Connect() {
    m_bReaderGone = false;
    m_bGone = false;
    m_nOverrunsTold = 0;
    if (!m_reader.Start(m_connection.RxHandle(), {m_hooks.fnDeliver, [this] { m_wake.Signal(); },
                                                  [this] {
                                                      m_bReaderGone = true;
                                                      m_wake.Signal();
                                                  }})) {
        m_output.fnError("cannot start a thread to read the bridge");
        return false;
    }
    return true;
}

void CBridgeSide::Disconnect() {
    // What the reader read before it stopped is with the port, or in its backlog.
    m_reader.Stop();
    TellOverruns();
    m_connection.Close();
}

void CBridgeSide::TryAgain() {
    m_nextAttempt = Clock::now() + kRetryInterval;
    if (!m_choice.OpenAgain(m_library, m_connection)) {
        return;
    }
    // Configure sends only to a bridge that is not gone; this one is open again.
    m_bGone = false;
    // A bridge that does not take the settings it had is not back: it is looked for again,
    // as one that cannot be opened.
    if (!m_hooks.fnConfigureAgain() || !Connect()) {
        m_bGone = true;
        m_connection.Close();
        // A report that timed out took seconds: the pause before the next attempt is whole.
        m_nextAttempt = Clock::now() + kRetryInterval;
        return;
    }
    if (m_nDiscarded > 0) {
        m_output.fnError(std::to_string(m_nDiscarded) + " bytes from the " + m_strPeer +
                         " were dropped while the bridge was gone");
        m_nDiscarded = 0;
    }
    m_output.fnEvent("back");
    if (m_hooks.fnBack) {
        m_hooks.fnBack();
    }
}

void CBridgeSide::TellDrops(bool bNow) {
    const std::uint64_t nDropped = m_hooks.fnDropped();
    if (nDropped == m_nDroppedTold || (!bNow && Clock::now() < m_nextDropLine)) {
        return;
    }
    m_output.fnEvent("dropped " + std::to_string(nDropped));
    m_nDroppedTold = nDropped;
    m_nextDropLine = Clock::now() + kDropLineInterval;
}

// A line each time the reader found the bridge's buffer full: the bridge may have dropped
// input reports before they were read, bytes that neither the port nor the backlog's count
// will ever see. A reader that stays behind for a while finds it full once.
void CBridgeSide::TellOverruns() {
    for (const std::uint64_t nOverruns = m_reader.Overruns(); m_nOverrunsTold < nOverruns;
         ++m_nOverrunsTold) {
        m_output.fnEvent("overrun");
    }
}
