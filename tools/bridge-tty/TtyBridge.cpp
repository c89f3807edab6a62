/*
 * Moves bytes and line settings between a pseudo-terminal and a bridge's UART in one poll loop.
 * Run alternates the upkeep of m_side with a Round, which waits for a wake-up, a stop or the
 * terminal. The terminal's bytes go from ReadTerminal to m_side; the bridge's come back through
 * m_feed, and Round writes those that had to wait. m_goodSettings and m_triedSettings decide
 * together when the line is configured again.
 */
#include "tools/bridge-tty/TtyBridge.h"

#include "platform/posix/HandleFd.h"

#include <array>
#include <poll.h>

namespace {

// The terminal program sets the rate and the stop bits; the parity comes from the command
// line.
UartSettings UartSettingsOf(const PtyLineSettings& line, EParity eParity) {
    return {line.nBaud, line.bTwoStopBits ? 2 : 1, eParity};
}

} // namespace

// m_output takes a copy because m_side, initialized last, moves the original away. The callbacks
// given to m_side use m_wake and m_feed, which exist by then.
CTtyBridge::CTtyBridge(const CBridgeLibrary& library, CSerialPty& pty, CBridgeChoice choice,
                       EParity eParity, std::size_t nBacklogBytes, TtyOutput output)
    : m_pty(pty), m_eParity(eParity), m_output(output),
      m_feed(pty, nBacklogBytes, [this] { m_wake.Signal(); }),
      m_side(library, std::move(choice), m_wake, "terminal", std::move(output),
             {[this](std::span<const std::uint8_t> bytes) { m_feed.Deliver(bytes); },
              [this] { Round(false); }, [this] { return m_feed.Dropped(); },
              [this] { return ConfigureAgain(); }, [this] { Back(); }}) {}

CTtyBridge::~CTtyBridge() = default;

bool CTtyBridge::Start() {
    return m_side.Start([this] {
        const std::optional<PtyLineSettings> settings = m_pty.LineSettings();
        return settings && Configure(*settings);
    });
}

void CTtyBridge::Run(int fdStop) {
    // A member, since the rounds m_side runs through its callback must watch the same descriptor.
    // Until it is set it is -1, which poll skips.
    m_fdStop = fdStop;
    while (!m_bStopping) {
        m_side.Tend();
        Round(true);
    }
    m_side.Finish();
}

void CTtyBridge::Round(bool bReadTerminal) {
    // POLLOUT is asked for only with a backlog: a writable terminal would otherwise end every poll
    // at once. Bytes that start to wait after this check signal m_wake, so the next round asks.
    const bool bToTerminal = m_feed.HasBacklog();
    std::array<pollfd, 3> fds{{
        {WakeEventFd(m_wake), POLLIN, 0},
        {m_fdStop, POLLIN, 0},
        {m_pty.MasterFd(),
         static_cast<short>((bReadTerminal ? POLLIN : 0) | (bToTerminal ? POLLOUT : 0)), 0},
    }};
    // The feed wakes this thread when bytes start to wait and when it drops some, so that
    // a terminal that does not read leaves it asleep.
    ::poll(fds.data(), fds.size(), m_side.RoundTimeout());
    if ((fds[1].revents & POLLIN) != 0) {
        m_bStopping = true;
        m_side.CancelWrite();
    }
    // Reset comes before the work, so that news signalled during it ends the next poll instead of
    // being wiped out.
    if ((fds[0].revents & POLLIN) != 0) {
        m_wake.Reset();
    }
    m_feed.WriteBacklog();
    m_side.TakeReaderNews();
    if (bReadTerminal && (fds[2].revents & POLLIN) != 0) {
        ReadTerminal();
    }
    m_side.TellDrops(false);
}

void CTtyBridge::ReadTerminal() {
    std::vector<std::uint8_t> vBytes;
    switch (m_pty.Read(vBytes)) {
    case CSerialPty::ReadResult::Data:
        m_side.Send(vBytes);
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

void CTtyBridge::FollowLineSettings() {
    const std::optional<PtyLineSettings> settings = m_pty.LineSettings();
    // Compared with the settings tried, not those taken: after 9600 was taken and 12345 refused,
    // another report of 12345 sends nothing, while a return to 9600 is configured.
    if (!settings || settings == m_triedSettings) {
        return;
    }
    if (m_side.IsUp()) {
        Configure(*settings);
    }
}

bool CTtyBridge::Configure(const PtyLineSettings& settings) {
    m_triedSettings = settings;
    std::optional<UartSettings> kept;
    if (m_goodSettings) {
        kept = UartSettingsOf(*m_goodSettings, m_eParity);
    }
    if (!m_side.Configure(UartSettingsOf(settings, m_eParity), kept)) {
        return false;
    }
    m_goodSettings = settings;
    return true;
}

bool CTtyBridge::ConfigureAgain() {
    return !m_goodSettings || Configure(*m_goodSettings);
}

// Then the terminal's settings, if they changed meanwhile.
void CTtyBridge::Back() {
    // Forgets a refused try, so the bridge that is back is offered the terminal's present settings
    // once more if they differ from the good ones.
    m_triedSettings = m_goodSettings;
    FollowLineSettings();
}
