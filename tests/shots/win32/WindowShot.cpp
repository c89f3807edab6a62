#include "tests/shots/win32/WindowShot.h"

namespace {

// The screen's device context, released on every path.
class CScreenDc {
public:
    CScreenDc() : m_hDc(::GetDC(nullptr)) {}
    CScreenDc(const CScreenDc&) = delete;
    CScreenDc& operator=(const CScreenDc&) = delete;
    ~CScreenDc() {
        if (m_hDc != nullptr) {
            ::ReleaseDC(nullptr, m_hDc);
        }
    }
    HDC Get() const { return m_hDc; }

private:
    HDC m_hDc;
};

// A memory device context with a bitmap compatible with the screen selected into it; the
// bitmap is selected out again before both are deleted.
class CMemoryBitmap {
public:
    CMemoryBitmap(HDC hScreen, int nWidth, int nHeight)
        : m_hDc(::CreateCompatibleDC(hScreen)),
          m_hBitmap(::CreateCompatibleBitmap(hScreen, nWidth, nHeight)) {
        if (m_hDc != nullptr && m_hBitmap != nullptr) {
            m_hOld = ::SelectObject(m_hDc, m_hBitmap);
        }
    }
    CMemoryBitmap(const CMemoryBitmap&) = delete;
    CMemoryBitmap& operator=(const CMemoryBitmap&) = delete;
    ~CMemoryBitmap() {
        if (m_hOld != nullptr) {
            ::SelectObject(m_hDc, m_hOld);
        }
        if (m_hBitmap != nullptr) {
            ::DeleteObject(m_hBitmap);
        }
        if (m_hDc != nullptr) {
            ::DeleteDC(m_hDc);
        }
    }
    bool IsValid() const { return m_hBitmap != nullptr && m_hOld != nullptr; }
    // GetDIBits wants the bitmap selected into no device context.
    void SelectOut() {
        if (m_hOld != nullptr) {
            ::SelectObject(m_hDc, m_hOld);
            m_hOld = nullptr;
        }
    }
    HDC Dc() const { return m_hDc; }
    HBITMAP Bitmap() const { return m_hBitmap; }

private:
    HDC m_hDc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld = nullptr;
};

} // namespace

std::optional<RgbImage> ShootClient(HWND hWnd, std::string& strError) {
    // 1. Where the client area lies on the screen.
    RECT rcClient{};
    POINT ptOrigin{0, 0};
    if (!::GetClientRect(hWnd, &rcClient) || !::ClientToScreen(hWnd, &ptOrigin)) {
        strError = "the window's client area cannot be found";
        return std::nullopt;
    }
    const int nWidth = rcClient.right;
    const int nHeight = rcClient.bottom;

    // 2. Copy it from the screen into a bitmap of our own.
    const CScreenDc screen;
    if (screen.Get() == nullptr) {
        strError = "the screen's device context cannot be had";
        return std::nullopt;
    }
    CMemoryBitmap memory(screen.Get(), nWidth, nHeight);
    if (!memory.IsValid() || !::BitBlt(memory.Dc(), 0, 0, nWidth, nHeight, screen.Get(), ptOrigin.x,
                                       ptOrigin.y, SRCCOPY | CAPTUREBLT)) {
        strError = "the screen cannot be copied";
        return std::nullopt;
    }

    memory.SelectOut();

    // 3. Its pixels as 32-bit BGRX, rows from the top (a negative height), turned into RGB.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::size_t nPixels =
        static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    std::vector<std::uint8_t> vBgrx(nPixels * 4);
    if (::GetDIBits(memory.Dc(), memory.Bitmap(), 0, static_cast<UINT>(nHeight), vBgrx.data(),
                    &info, DIB_RGB_COLORS) != nHeight) {
        strError = "the copied pixels cannot be read";
        return std::nullopt;
    }
    RgbImage image{nWidth, nHeight, std::vector<std::uint8_t>(nPixels * 3)};
    for (std::size_t i = 0; i < nPixels; ++i) {
        image.vRgb[i * 3] = vBgrx[i * 4 + 2];
        image.vRgb[i * 3 + 1] = vBgrx[i * 4 + 1];
        image.vRgb[i * 3 + 2] = vBgrx[i * 4];
    }
    return image;
}
