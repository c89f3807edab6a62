#pragma once

#include "platform/WinTypes.h"

#include <memory>

class CWnd;

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A device context: the colours a control is drawn with, and, while a window paints, the
// system's context it paints with (a painter on Qt, an HDC on Windows), which takes the
// colours too.
class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_bkMode; }

    NativeDc Painter() const { return m_pPainter; }

protected:
    NativeDc m_pPainter = nullptr;

private:
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    int m_bkMode = OPAQUE;
};

// Paints on a window from construction to destruction; only inside its WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

private:
    struct Painting;
    std::unique_ptr<Painting> m_painting;
};

COLORREF BrushColor(HBRUSH hBrush);

BOOL DrawIcon(CDC& dc, int x, int y, HICON hIcon);
