#include "tests/dialog/win32/ThreadTimers.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct CTick {
    std::function<bool()> fnTick;
    std::vector<UINT_PTR>* pOwnerIds; // the identifiers the owning object stops at its end
    bool bRunning = false;
};

// A thread timer's callback is told only the timer's identifier, so the ticks are found by
// it here. Touched on the UI thread only.
std::map<UINT_PTR, std::shared_ptr<CTick>>& Ticks() {
    static std::map<UINT_PTR, std::shared_ptr<CTick>> ticks;
    return ticks;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR nId, DWORD) {
    const auto found = Ticks().find(nId);
    if (found == Ticks().end()) {
        ::KillTimer(nullptr, nId);
        return;
    }
    const std::shared_ptr<CTick> tick = found->second;
    if (tick->bRunning) {
        return;
    }
    tick->bRunning = true;
    const bool bGoOn = tick->fnTick();
    tick->bRunning = false;
    if (!bGoOn && Ticks().count(nId) != 0) {
        ::KillTimer(nullptr, nId);
        std::erase(*tick->pOwnerIds, nId);
        Ticks().erase(nId);
    }
}

} // namespace

CThreadTimers::~CThreadTimers() {
    for (const UINT_PTR nId : m_ids) {
        ::KillTimer(nullptr, nId);
        Ticks().erase(nId);
    }
}

UINT_PTR CThreadTimers::Repeat(std::chrono::milliseconds interval, std::function<bool()> fnTick) {
    const UINT_PTR nId = ::SetTimer(
        nullptr, 0, static_cast<UINT>(std::max<long long>(interval.count(), 1)), &OnTimer);
    if (nId == 0) {
        return 0;
    }
    Ticks()[nId] = std::make_shared<CTick>(CTick{std::move(fnTick), &m_ids});
    m_ids.push_back(nId);
    return nId;
}

void CThreadTimers::Once(std::chrono::milliseconds delay, std::function<void()> fnAction) {
    // Stopped before the action runs, so that a loop inside the action does not run it again.
    auto action = std::make_shared<std::function<void()>>(std::move(fnAction));
    Repeat(delay, [action] {
        auto run = std::move(*action);
        *action = nullptr;
        if (run) {
            run();
        }
        return false;
    });
}

void CThreadTimers::Stop(UINT_PTR nId) {
    ::KillTimer(nullptr, nId);
    Ticks().erase(nId);
    std::erase(m_ids, nId);
}
