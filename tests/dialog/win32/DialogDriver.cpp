#include "tests/dialog/DialogDriver.h"

#include "tests/dialog/win32/BoxHolder.h"
#include "tests/dialog/win32/FileDialogAnswerer.h"
#include "tests/dialog/win32/MessageBoxAnswerer.h"
#include "tests/dialog/win32/PopupMenuChooser.h"
#include "tests/dialog/win32/ThreadTimers.h"
#include "tests/dialog/win32/ThreadWindows.h"

#include "app/TavrinDlg.h"
#include "platform/DialogResources.h"
#include "platform/ListBox.h"
#include "platform/Messages.h"
#include "platform/win32/WideText.h"
#include "res/Resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

std::u16string WindowText(HWND hWnd) {
    std::u16string text(static_cast<std::size_t>(::GetWindowTextLengthW(hWnd)) + 1, u'\0');
    const int nLength = ::GetWindowTextW(hWnd, reinterpret_cast<wchar_t*>(text.data()),
                                         static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(nLength, 0)));
    return text;
}

bool IsClass(HWND hWnd, const wchar_t* className) {
    wchar_t name[32] = {};
    ::GetClassNameW(hWnd, name, 32);
    return ::lstrcmpiW(name, className) == 0;
}

// The About box, by the caption of its template.
bool IsAboutBox(HWND hWnd) {
    return IsClass(hWnd, L"#32770") &&
           WindowText(hWnd) == FindDialogTemplate(IDD_ABOUTBOX)->caption;
}

// The first shown window of the thread of the class that fnIs takes.
HWND FindShown(const wchar_t* className, const std::function<bool(HWND)>& fnIs) {
    for (HWND hWnd : ShownThreadWindows(className)) {
        if (fnIs(hWnd)) {
            return hWnd;
        }
    }
    return nullptr;
}

void PressButton(HWND hDialog, int nId) {
    ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nId)));
}

// A key message as the dialog's modal loop handles it: the dialog manager's navigation
// first, else to the window it is for.
void DeliverKey(HWND hDlg, MSG msg) {
    if (::IsDialogMessageW(hDlg, &msg) == FALSE) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The file dialogs' type list, which tells them apart from other dialogs.
constexpr int kFileTypeList = 0x0470;

} // namespace

// The Windows window layer's driver: clicks, choices and keys reach the controls as the
// system delivers a user's (BM_CLICK, the notifications a combo box sends, keys through the
// dialog manager or the menu's loop); controls are read with their own messages, and the
// RX list, which holds no text of its own, through its CListBox, as in-process
// accessibility reads it. Message boxes and file dialogs are answered by timers of the UI
// thread, which run inside their modal loops.
struct CDialogDriver::CImpl {
    HWND Dialog() const { return dialog.GetWidget(); }
    HWND Control(int nId) const {
        HWND hControl = dialog.GetDlgItemWidget(nId);
        if (hControl == nullptr) {
            throw std::invalid_argument("the dialog has no control " + std::to_string(nId));
        }
        return hControl;
    }

    // A right click on the RX list's first row, the press and the release as the system
    // delivers them; the release asks the list for its context menu. Returns once the menu
    // has closed and a chosen command's handler has returned.
    void RightClickRxList() const {
        HWND hList = Control(IDC_LIST_RX);
        RECT row{};
        ::SendMessageW(hList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        const LPARAM at = MAKELPARAM(row.left + 20, row.top + (row.bottom - row.top) / 2);
        ::SendMessageW(hList, WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::SendMessageW(hList, WM_RBUTTONUP, 0, at);
    }

    // First, so that it outlives every user of its timers.
    CThreadTimers timers;
    CTavrinDlg dialog;
    CMessageBoxAnswerer boxes{timers,
                              [this](HWND hWnd) { return hWnd == Dialog() || IsAboutBox(hWnd); }};
    std::unique_ptr<CFileDialogAnswerer> pFileAnswer;
};

CDialogDriver::CDialogDriver() : m_pImpl(std::make_unique<CImpl>()) {}

CDialogDriver::~CDialogDriver() = default;

long long CDialogDriver::RunModal(const std::function<void()>& steps) {
    // The steps start once the dialog's own modal loop runs and the dialog is active, not
    // inside a message box that its initialisation may show.
    const UINT_PTR nPoll = m_pImpl->timers.Repeat(std::chrono::milliseconds(10), [&] {
        HWND hDlg = m_pImpl->Dialog();
        if (hDlg == nullptr || ::IsWindowVisible(hDlg) == FALSE || ::GetActiveWindow() != hDlg) {
            return true;
        }
        try {
            steps();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the steps ended with an exception: " << e.what();
        }
        if (IsOpen()) {
            m_pImpl->dialog.EndDialog(IDCANCEL);
        }
        return false;
    });
    const long long result = m_pImpl->dialog.DoModal();
    m_pImpl->timers.Stop(nPoll);
    return result;
}

void CDialogDriver::After(std::chrono::milliseconds delay, std::function<void()> action) {
    m_pImpl->timers.Once(delay, std::move(action));
}

bool CDialogDriver::PumpUntil(const std::function<bool()>& pred,
                              std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return pred();
        }
        // What else it waits for (a bridge's log line, a far end's bytes) sends no message.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        PumpWaitingMessages(true);
    }
}

void CDialogDriver::Pump(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}

void CDialogDriver::Click(int nId) {
    HWND hButton = m_pImpl->Control(nId);
    if (!IsClass(hButton, L"Button")) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not a button");
    }
    // A disabled button takes no click; Wine's BM_CLICK would notify all the same.
    if (::IsWindowEnabled(hButton) == FALSE) {
        return;
    }
    ::SendMessageW(hButton, BM_CLICK, 0, 0);
}

void CDialogDriver::ChooseComboItem(int nId, int nIndex) {
    HWND hCombo = m_pImpl->Control(nId);
    const int nCount = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    if (!IsClass(hCombo, L"ComboBox") || nIndex < 0 || nIndex >= nCount) {
        throw std::invalid_argument("no item " + std::to_string(nIndex) + " in combo box " +
                                    std::to_string(nId));
    }
    // A pick in the dropped list selects the item and tells the dialog, which CB_SETCURSEL
    // alone does not: the notifications follow as the combo box sends them for a user's pick.
    ::SetFocus(hCombo);
    ::SendMessageW(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK}) {
        ::SendMessageW(m_pImpl->Dialog(), WM_COMMAND, MAKEWPARAM(nId, code),
                       reinterpret_cast<LPARAM>(hCombo));
    }
}

std::vector<std::u16string> CDialogDriver::ComboItems(int nId) {
    HWND hCombo = m_pImpl->Control(nId);
    const int nCount = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    std::vector<std::u16string> items;
    for (int i = 0; i < nCount; ++i) {
        const LRESULT nLength = ::SendMessageW(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::u16string item(static_cast<std::size_t>(std::max<LRESULT>(nLength, 0)) + 1, u'\0');
        ::SendMessageW(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(item.data()));
        item.resize(item.find(u'\0'));
        items.push_back(std::move(item));
    }
    return items;
}

int CDialogDriver::ComboSelection(int nId) {
    return static_cast<int>(::SendMessageW(m_pImpl->Control(nId), CB_GETCURSEL, 0, 0));
}

std::u16string CDialogDriver::Text(int nId) {
    return WindowText(m_pImpl->Control(nId));
}

void CDialogDriver::SetText(int nId, const std::u16string& text) {
    HWND hEdit = m_pImpl->Control(nId);
    if (!IsClass(hEdit, L"Edit")) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not an edit box");
    }
    // A paste over everything selected.
    ::SendMessageW(hEdit, EM_SETSEL, 0, -1);
    ::SendMessageW(hEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Wide(text)));
}

void CDialogDriver::Select(int nId, int nFrom, int nTo) {
    HWND hEdit = m_pImpl->Control(nId);
    if (!IsClass(hEdit, L"Edit")) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not an edit box");
    }
    ::SendMessageW(hEdit, EM_SETSEL, static_cast<WPARAM>(nFrom), nTo);
}

std::pair<int, int> CDialogDriver::Selection(int nId) {
    HWND hEdit = m_pImpl->Control(nId);
    if (!IsClass(hEdit, L"Edit")) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not an edit box");
    }
    DWORD nStart = 0;
    DWORD nEnd = 0;
    ::SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&nStart),
                   reinterpret_cast<LPARAM>(&nEnd));
    return {static_cast<int>(nStart), static_cast<int>(nEnd)};
}

bool CDialogDriver::IsEnabled(int nId) {
    return ::IsWindowEnabled(m_pImpl->Control(nId)) != FALSE;
}

std::vector<std::u16string> CDialogDriver::RxRows() {
    CListBox list;
    list.Attach(m_pImpl->Control(IDC_LIST_RX));
    std::vector<std::u16string> rows(static_cast<std::size_t>(std::max(0, list.GetCount())));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list.GetText(static_cast<int>(i), rows[i]);
    }
    return rows;
}

int CDialogDriver::RxSelection() {
    return static_cast<int>(::SendMessageW(m_pImpl->Control(IDC_LIST_RX), LB_GETCURSEL, 0, 0));
}

void CDialogDriver::ChooseRxMenuItem(int nCommand) {
    CPopupMenuChooser chooser(m_pImpl->timers, static_cast<UINT>(nCommand));
    m_pImpl->RightClickRxList();
    if (!chooser.Chosen()) {
        throw std::runtime_error(chooser.Failure());
    }
}

std::vector<CDialogDriver::MenuItem> CDialogDriver::RxMenuItems() {
    CPopupMenuChooser reader(m_pImpl->timers, 0);
    m_pImpl->RightClickRxList();
    if (!reader.Shown()) {
        throw std::runtime_error("the RX list showed no context menu");
    }
    return reader.Items();
}

// The system's own menu, read as a tool that inspects the window reads it.
std::vector<CDialogDriver::MenuItem> CDialogDriver::SystemMenuItems() {
    return MenuItemsOf(::GetSystemMenu(m_pImpl->Dialog(), FALSE));
}

// A command chosen from the system menu reaches the dialog as WM_SYSCOMMAND.
void CDialogDriver::ChooseSystemMenuItem(unsigned nCommand) {
    ::SendMessageW(m_pImpl->Dialog(), WM_SYSCOMMAND, nCommand, 0);
}

std::u16string CDialogDriver::ClipboardText() {
    std::u16string text;
    if (::OpenClipboard(nullptr) == FALSE) {
        return text;
    }
    if (HANDLE hData = ::GetClipboardData(CF_UNICODETEXT); hData != nullptr) {
        if (const auto* pText = static_cast<const wchar_t*>(::GlobalLock(hData))) {
            text = FromWide(pText);
            ::GlobalUnlock(hData);
        }
    }
    ::CloseClipboard();
    std::u16string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' || i + 1 == text.size() || text[i + 1] != u'\n') {
            lines += text[i];
        }
    }
    return lines;
}

void CDialogDriver::AnswerNextFileDialog(std::string strPath, int nFilter,
                                         std::function<void()> afterPicking) {
    m_pImpl->pFileAnswer.reset();
    m_pImpl->pFileAnswer = std::make_unique<CFileDialogAnswerer>(
        m_pImpl->timers, [this] { return m_pImpl->Dialog(); }, std::move(strPath), nFilter,
        std::move(afterPicking));
}

bool CDialogDriver::FileDialogAnswered() {
    return m_pImpl->pFileAnswer != nullptr && m_pImpl->pFileAnswer->Answered();
}

std::vector<CDialogDriver::AnsweredBox> CDialogDriver::MessageBoxes() {
    std::vector<AnsweredBox> boxes;
    for (const CMessageBoxAnswerer::Box& box : m_pImpl->boxes.Boxes()) {
        boxes.push_back({box.strCaption, box.strText});
    }
    return boxes;
}

std::vector<std::u16string> CDialogDriver::MessageTexts() {
    std::vector<std::u16string> texts;
    for (const CMessageBoxAnswerer::Box& box : m_pImpl->boxes.Boxes()) {
        texts.push_back(box.strText);
    }
    return texts;
}

bool CDialogDriver::HoldBox(Box box, std::chrono::milliseconds hold,
                            const std::function<void()>& fnOpened,
                            const std::function<void()>& fnClosing) {
    HWND hDlg = m_pImpl->Dialog();
    switch (box) {
    case Box::About: {
        const CBoxHolder holder(
            m_pImpl->timers, [] { return FindShown(L"#32770", &IsAboutBox); },
            [](HWND hAbout) { PressButton(hAbout, IDOK); }, hold, fnOpened, fnClosing);
        // What choosing the item of the system menu sends.
        ::SendMessageW(hDlg, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        return holder.Shown();
    }
    case Box::RxMenu: {
        const CBoxHolder holder(
            m_pImpl->timers,
            [] {
                return FindShown(L"#32768", [](HWND hMenuWnd) {
                    return ::SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0) != 0;
                });
            },
            [](HWND hMenuWnd) { ::PostMessageW(hMenuWnd, WM_KEYDOWN, VK_ESCAPE, 0); }, hold,
            fnOpened, fnClosing);
        m_pImpl->RightClickRxList();
        return holder.Shown();
    }
    case Box::OpenFile: {
        const CBoxHolder holder(
            m_pImpl->timers,
            [hDlg] {
                return FindShown(L"#32770", [hDlg](HWND hWnd) {
                    return hWnd != hDlg && ::GetDlgItem(hWnd, kFileTypeList) != nullptr;
                });
            },
            [](HWND hFileDialog) { PressButton(hFileDialog, IDCANCEL); }, hold, fnOpened,
            fnClosing);
        Click(IDC_BTN_OPENFILE);
        return holder.Shown();
    }
    }
    return false;
}

void CDialogDriver::Focus(int nId) {
    // As the dialog manager moves it for Tab: the default button follows the focus.
    ::SendMessageW(m_pImpl->Dialog(), WM_NEXTDLGCTL,
                   reinterpret_cast<WPARAM>(m_pImpl->Control(nId)), TRUE);
}

void CDialogDriver::PressKey(Key key) {
    HWND hDlg = m_pImpl->Dialog();
    const WPARAM vk = key == Key::Space ? VK_SPACE : key == Key::Enter ? VK_RETURN : VK_TAB;
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(static_cast<UINT>(vk), 0)) << 16;
    const DWORD time = static_cast<DWORD>(::GetMessageTime());
    // Keys go to the window with the focus, which the press may move; with none, the system
    // sends them to the active window as system keys, which the dialog manager does not
    // navigate by.
    const auto deliver = [&](bool bDown) {
        HWND hFocus = ::GetFocus();
        const bool bFocused =
            hFocus != nullptr && (hFocus == hDlg || ::IsChild(hDlg, hFocus) != FALSE);
        const UINT message =
            bFocused ? (bDown ? WM_KEYDOWN : WM_KEYUP) : (bDown ? WM_SYSKEYDOWN : WM_SYSKEYUP);
        const LPARAM flags = bDown ? 0x00000001 : static_cast<LPARAM>(0xC0000001);
        DeliverKey(hDlg, MSG{bFocused ? hFocus : hDlg, message, vk, scan | flags, time, {}});
    };
    deliver(true);
    deliver(false);
}

int CDialogDriver::FocusedControl() {
    HWND hFocus = ::GetFocus();
    if (hFocus == nullptr) {
        return 0;
    }
    for (const DialogControl& control : FindDialogTemplate(IDD_TAVRIN_DIALOG)->controls) {
        HWND hControl =
            control.id != IDC_STATIC ? m_pImpl->dialog.GetDlgItemWidget(control.id) : nullptr;
        if (hControl != nullptr && (hControl == hFocus || ::IsChild(hControl, hFocus) != FALSE)) {
            return control.id;
        }
    }
    return 0;
}

void CDialogDriver::Close(CloseWay way) {
    HWND hDlg = m_pImpl->Dialog();
    if (hDlg == nullptr) {
        return;
    }
    switch (way) {
    case CloseWay::CloseButton:
        Click(IDCANCEL);
        return;
    case CloseWay::Escape: {
        // The key goes to the focused control, or to the dialog when none has the focus,
        // and the dialog manager turns it into the dialog's Cancel.
        HWND hFocus = ::GetFocus();
        if (hFocus == nullptr || (hFocus != hDlg && ::IsChild(hDlg, hFocus) == FALSE)) {
            hFocus = hDlg;
        }
        DeliverKey(hDlg, MSG{hFocus,
                             WM_KEYDOWN,
                             VK_ESCAPE,
                             0x00010001,
                             static_cast<DWORD>(::GetMessageTime()),
                             {}});
        return;
    }
    case CloseWay::WindowCloseBox:
        // What a click on the frame's close box sends.
        ::SendMessageW(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
}

bool CDialogDriver::IsOpen() {
    HWND hDlg = m_pImpl->Dialog();
    return hDlg != nullptr && ::IsWindow(hDlg) != FALSE && ::IsWindowVisible(hDlg) != FALSE;
}

std::u16string CDialogDriver::Title() {
    return WindowText(m_pImpl->Dialog());
}
