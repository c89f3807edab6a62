/*
 * Shows a progress bar with a Cancel button, but only for work that lasts half a second or longer.
 * SetPos drives it: each call checks the time, and the first one after the delay creates the
 * window. A cancel request comes back through a flag whose address the native window holds and
 * which IsCancelled reads. Nothing here dispatches messages, so clicks and painting depend on the
 * thread's messages being dispatched elsewhere while the work runs.
 */
#include "platform/ProgressDialog.h"

#include "platform/MessageBox.h"
#include "platform/Wnd.h"
#include "platform/win32/WideText.h"

#include <commctrl.h>

#include <chrono>
#include <string>

namespace {

constexpr auto kShowAfter = std::chrono::milliseconds(500);
constexpr wchar_t kClassName[] = L"TavrinProgress";
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 110;

// Records a cancel request and leaves the window open: returning 0 for WM_CLOSE keeps
// DefWindowProcW from destroying it, so it stays until ~Window. The Cancel button and the
// caption's close box both end up here.
LRESULT CALLBACK ProgressProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* pCancelled = reinterpret_cast<bool*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    const bool bCancel =
        (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE;
    if (bCancel) {
        // Null for messages that arrive during CreateWindowExW, before ShowIfDue has stored the
        // pointer.
        if (pCancelled != nullptr) {
            *pCancelled = true;
        }
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

void RegisterProgressClass() {
    // A static's initializer runs once, so later dialogs use the class registered for the first.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &ProgressProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

HWND MakeChild(HWND hParent, const wchar_t* className, const wchar_t* text, DWORD style, int x,
               int y, int cx, int cy, int id) {
    // For a child window the menu argument carries its identifier, which WM_COMMAND reports in the
    // low word of wParam.
    HWND hChild = ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy,
                                    hParent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                    ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(hChild, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                   TRUE);
    return hChild;
}

} // namespace

// A small window over the owner, which is disabled while the window shows, as a modal one's
// owner is; the owner's wait goes on dispatching its messages.
struct CProgressDialog::Window {
    Window(std::u16string_view text, HWND owner)
        : strText(text), hOwner(owner), start(std::chrono::steady_clock::now()) {}
    ~Window() {
        if (hWnd == nullptr) {
            return;
        }
        // Enabled before the window goes, so that the owner becomes active again.
        if (bOwnerDisabled) {
            ::EnableWindow(hOwner, TRUE);
        }
        ::DestroyWindow(hWnd);
    }
    // The native window keeps the address of bCancelled, so the object must stay where it was
    // made.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void ShowIfDue() {
        if (hWnd != nullptr || std::chrono::steady_clock::now() - start < kShowAfter) {
            return;
        }
        RegisterProgressClass();
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // The constants give the client area; adding the frame can make left and top negative, so
        // the outer size is taken as a difference below.
        RECT frame{0, 0, kClientWidth, kClientHeight};
        ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
        RECT ownerRect{};
        if (hOwner != nullptr) {
            ::GetWindowRect(hOwner, &ownerRect);
        }
        const int cx = frame.right - frame.left;
        const int cy = frame.bottom - frame.top;
        // Centred on the owner: for one from 100 to 900 across and a cx of 330, x is 100 + (800 -
        // 330) / 2 = 335.
        const int x = ownerRect.left + (ownerRect.right - ownerRect.left - cx) / 2;
        const int y = ownerRect.top + (ownerRect.bottom - ownerRect.top - cy) / 2;
        const std::u16string caption = AfxGetAppName();
        hWnd = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, Wide(caption), style, x, y, cx,
                                 cy, hOwner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        // hWnd is still null here, so the next SetPos tries again and the work goes on without a
        // window.
        if (hWnd == nullptr) {
            return;
        }
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bCancelled));
        MakeChild(hWnd, L"STATIC", Wide(strText), SS_LEFT, 12, 12, kClientWidth - 24, 20, -1);
        hBar = MakeChild(hWnd, PROGRESS_CLASSW, L"", 0, 12, 40, kClientWidth - 24, 18, 100);
        ::SendMessageW(hBar, PBM_SETRANGE32, 0, 100);
        ::SendMessageW(hBar, PBM_SETPOS, static_cast<WPARAM>(nPercent), 0);
        MakeChild(hWnd, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, kClientWidth - 100,
                  kClientHeight - 38, 88, 26, IDCANCEL);
        // An owner that was disabled already is left alone, and ~Window then does not enable it.
        if (hOwner != nullptr && ::IsWindowEnabled(hOwner) != FALSE) {
            ::EnableWindow(hOwner, FALSE);
            bOwnerDisabled = true;
        }
        ::ShowWindow(hWnd, SW_SHOW);
    }

    std::u16string strText;
    HWND hOwner;
    std::chrono::steady_clock::time_point start;
    HWND hWnd = nullptr;
    HWND hBar = nullptr;
    int nPercent = 0;
    bool bCancelled = false;
    bool bOwnerDisabled = false;
};

CProgressDialog::CProgressDialog(std::u16string_view text, CWnd* pParentWnd)
    : m_pWindow(std::make_unique<Window>(text, pParentWnd != nullptr ? pParentWnd->GetSafeHwnd()
                                                                     : ::GetActiveWindow())) {}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::SetPos(int nPercent) {
    // Comes before the comparison so that even an unchanged percentage can bring up a window that
    // is due. A bar created here starts at the previous percentage and gets the new one below.
    m_pWindow->ShowIfDue();
    if (nPercent != m_pWindow->nPercent) {
        m_pWindow->nPercent = nPercent;
        if (m_pWindow->hBar != nullptr) {
            ::SendMessageW(m_pWindow->hBar, PBM_SETPOS, static_cast<WPARAM>(nPercent), 0);
        }
    }
}

bool CProgressDialog::IsCancelled() const {
    // Once set, the flag is not cleared again for the life of the dialog.
    return m_pWindow->bCancelled;
}
