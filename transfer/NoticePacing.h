#pragma once

#include <chrono>
#include <optional>

// When the reader tells its owner of queued reports. Without an interval, at once, as
// soon as the owner waits to be told. With one, the first report after a quiet spell is
// told at once and, while reports keep coming, the owner is told at most once an interval:
// the dialog repaints the RX list at each notice, and a repaint costs far more than taking
// a few more reports. The reader reads the node just before a notice is due, so what the
// owner is told of is at most an interval old.
class CNoticePacing {
public:
    using Clock = std::chrono::steady_clock;

    explicit CNoticePacing(std::chrono::milliseconds interval) : m_interval(interval) {}

    // A report was queued while the owner waited to be told.
    void Owe() { m_bOwed = true; }
    bool IsOwed() const { return m_bOwed; }

    // Whether to tell the owner now, at now; bForce tells an owed notice whatever the time
    // (the queue is about to fill). A notice told counts from now.
    bool TellNow(Clock::time_point now, bool bForce = false);

    // How long the reader may go on waiting for reports at now, in whole milliseconds,
    // before an owed notice is due: -1 when none is owed.
    int WaitLimitMs(Clock::time_point now) const;

private:
    const std::chrono::milliseconds m_interval;
    std::optional<Clock::time_point> m_lastNotice;
    bool m_bOwed = false;
};
