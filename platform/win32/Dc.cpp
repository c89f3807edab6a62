/*
 * Passes text and background settings on to a Windows device context and brackets a window's
 * painting between BeginPaint and EndPaint. The setters return the value the object itself held
 * before, so they work without a context too.
 */
#include "platform/Dc.h"

#include "platform/Wnd.h"

#include <utility>

// The colours go straight to the system's context, when there is one, as well.

COLORREF CDC::SetTextColor(COLORREF color) {
    if (m_pPainter != nullptr) {
        ::SetTextColor(m_pPainter, color);
    }
    return std::exchange(m_textColor, color);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    if (m_pPainter != nullptr) {
        ::SetBkColor(m_pPainter, color);
    }
    return std::exchange(m_bkColor, color);
}

int CDC::SetBkMode(int nBkMode) {
    if (m_pPainter != nullptr) {
        ::SetBkMode(m_pPainter, nBkMode);
    }
    return std::exchange(m_bkMode, nBkMode);
}

struct CPaintDC::Painting {
    HWND hWnd;
    PAINTSTRUCT paint{};
};

CPaintDC::CPaintDC(CWnd* pWnd) {
    HWND hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    if (hWnd == nullptr) {
        return;
    }
    auto painting = std::make_unique<Painting>(Painting{hWnd});
    // Both members are set only once BeginPaint has succeeded, so the destructor calls EndPaint
    // just for a painting that began, with the same PAINTSTRUCT.
    if (HDC hDC = ::BeginPaint(hWnd, &painting->paint)) {
        m_pPainter = hDC;
        m_painting = std::move(painting);
    }
}

CPaintDC::~CPaintDC() {
    if (m_painting) {
        ::EndPaint(m_painting->hWnd, &m_painting->paint);
    }
}

COLORREF BrushColor(HBRUSH hBrush) {
    LOGBRUSH brush{};
    // A null or unreadable brush gives 0, which is also the value of black.
    if (hBrush == nullptr || ::GetObjectW(hBrush, sizeof(brush), &brush) == 0) {
        return 0;
    }
    return brush.lbColor;
}

BOOL DrawIcon(CDC& dc, int x, int y, HICON hIcon) {
    if (dc.Painter() == nullptr || hIcon == nullptr) {
        return FALSE;
    }
    return ::DrawIcon(dc.Painter(), x, y, hIcon);
}
