#include "platform/Dc.h"

#include "platform/Icon.h"
#include "platform/Wnd.h"

#include <QPainter>
#include <QWidget>

#include <utility>

struct BrushHandle {
    COLORREF color;
};

COLORREF CDC::SetTextColor(COLORREF color) {
    // The old value is returned so that the caller can put it back.
    return std::exchange(m_textColor, color);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return std::exchange(m_bkColor, color);
}

int CDC::SetBkMode(int nBkMode) {
    return std::exchange(m_bkMode, nBkMode);
}

struct CPaintDC::Painting {
    explicit Painting(QWidget* widget) : painter(widget) {}
    QPainter painter;
};

CPaintDC::CPaintDC(CWnd* pWnd) {
    if (pWnd != nullptr && pWnd->GetWidget() != nullptr) {
        // The painter begins here and ends with this object. Qt allows painting on a widget only
        // during its paint event, so the object must not outlive that.
        m_painting = std::make_unique<Painting>(pWnd->GetWidget());
        m_pPainter = &m_painting->painter;
    }
}

// Defined here because deleting the Painting needs its full type.
CPaintDC::~CPaintDC() = default;

COLORREF BrushColor(HBRUSH hBrush) {
    return hBrush != nullptr ? hBrush->color : 0;
}

int GetSystemMetrics(int nIndex) {
    // The large icon is 32 pixels square.
    return nIndex == SM_CXICON || nIndex == SM_CYICON ? 32 : 0;
}

BOOL DrawIcon(CDC& dc, int x, int y, HICON hIcon) {
    if (dc.Painter() == nullptr || hIcon == nullptr) {
        return FALSE;
    }
    const int size = GetSystemMetrics(SM_CXICON);
    dc.Painter()->drawPixmap(x, y, IconPixmap(hIcon, size));
    return TRUE;
}
