#pragma once

#include <windows.h>

// A window's device context with the window's own font selected into it (WM_GETFONT; the
// system font when it has none), for measuring text as the window draws it. The font is
// deselected and the context released on every path.
class CWindowFontDc {
public:
    explicit CWindowFontDc(HWND hWnd) : m_hWnd(hWnd), m_hDc(::GetDC(hWnd)) {
        auto hFont = reinterpret_cast<HFONT>(::SendMessageW(hWnd, WM_GETFONT, 0, 0));
        if (m_hDc != nullptr && hFont != nullptr) {
            m_hOldFont = ::SelectObject(m_hDc, hFont);
        }
    }
    CWindowFontDc(const CWindowFontDc&) = delete;
    CWindowFontDc& operator=(const CWindowFontDc&) = delete;
    ~CWindowFontDc() {
        if (m_hOldFont != nullptr) {
            ::SelectObject(m_hDc, m_hOldFont);
        }
        if (m_hDc != nullptr) {
            ::ReleaseDC(m_hWnd, m_hDc);
        }
    }

    HDC Get() const { return m_hDc; }

private:
    HWND m_hWnd;
    HDC m_hDc;
    HGDIOBJ m_hOldFont = nullptr;
};
