#include "transfer/NoticePacing.h"

#include <algorithm>

namespace {
// A read this close to the due time counts as on time: a wait is a whole number of
// milliseconds, and a wake-up comes a little late.
constexpr std::chrono::milliseconds kSlack{1};
} // namespace

bool CNoticePacing::TellNow(Clock::time_point now, bool bForce) {
    if (!m_bOwed) {
        return false;
    }
    if (!bForce && m_lastNotice && now < *m_lastNotice + m_interval - kSlack) {
        return false;
    }
    m_bOwed = false;
    m_lastNotice = now;
    return true;
}

int CNoticePacing::WaitLimitMs(Clock::time_point now) const {
    if (!m_bOwed) {
        return -1;
    }
    if (!m_lastNotice) {
        return 0;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*m_lastNotice + m_interval - now);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}
