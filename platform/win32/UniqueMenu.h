#pragma once

#include <windows.h>

// A menu of the program's own, destroyed with the object.
class CUniqueMenu {
public:
    explicit CUniqueMenu(HMENU hMenu) : m_hMenu(hMenu) {}
    ~CUniqueMenu() {
        if (m_hMenu != nullptr) {
            ::DestroyMenu(m_hMenu);
        }
    }
    CUniqueMenu(const CUniqueMenu&) = delete;
    CUniqueMenu& operator=(const CUniqueMenu&) = delete;

    HMENU Get() const { return m_hMenu; }
    explicit operator bool() const { return m_hMenu != nullptr; }

private:
    HMENU m_hMenu;
};
