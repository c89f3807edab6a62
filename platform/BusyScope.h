#pragma once

// Marks a piece of work under way for as long as it lives, however the work ends, so that
// a handler run from inside the work's wait (the window's messages are dispatched there)
// can refuse to start the same work again.
class CBusyScope {
public:
    explicit CBusyScope(bool& bBusy) : m_bBusy(bBusy) { m_bBusy = true; }
    ~CBusyScope() { m_bBusy = false; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_bBusy;
};
