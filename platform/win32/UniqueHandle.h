#pragma once

#include <windows.h>

// Owns one kernel object handle and closes it on every path. Both of the Windows API's
// "no handle" values, null and INVALID_HANDLE_VALUE, count as none.
class CUniqueHandle {
public:
    CUniqueHandle() = default;
    explicit CUniqueHandle(HANDLE hHandle) : m_hHandle(hHandle) {}
    CUniqueHandle(CUniqueHandle&& other) noexcept : m_hHandle(other.Release()) {}
    CUniqueHandle& operator=(CUniqueHandle&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;
    ~CUniqueHandle() { Reset(); }

    HANDLE Get() const { return m_hHandle; }
    bool IsValid() const { return m_hHandle != nullptr && m_hHandle != INVALID_HANDLE_VALUE; }
    HANDLE Release() {
        const HANDLE hHandle = m_hHandle;
        m_hHandle = nullptr;
        return hHandle;
    }
    void Reset(HANDLE hHandle = nullptr) {
        if (IsValid() && m_hHandle != hHandle) {
            ::CloseHandle(m_hHandle);
        }
        m_hHandle = hHandle;
    }

private:
    HANDLE m_hHandle = nullptr;
};
