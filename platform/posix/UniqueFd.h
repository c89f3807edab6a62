/*
 * Passes a descriptor from owner to owner, with -1 as the empty state: Release gives it up without
 * closing it, and Reset closes the old one before taking the new.
 */
#pragma once

// Owns one file descriptor and closes it on every path.
class CUniqueFd {
public:
    CUniqueFd() = default;
    explicit CUniqueFd(int nFd) : m_nFd(nFd) {}
    CUniqueFd(CUniqueFd&& other) noexcept : m_nFd(other.Release()) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept {
        // Moving an object to itself works: Release empties it first, so Reset finds nothing to
        // close and stores the number back.
        Reset(other.Release());
        return *this;
    }
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;
    ~CUniqueFd() { Reset(); }

    int Get() const { return m_nFd; }
    bool IsValid() const { return m_nFd >= 0; }
    int Release() {
        const int nFd = m_nFd;
        m_nFd = -1;
        return nFd;
    }
    void Reset(int nFd = -1);

private:
    int m_nFd = -1;
};
