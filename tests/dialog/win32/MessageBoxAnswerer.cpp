/*
 * Looks through the thread's shown dialogs every 20 ms, records the caption and text of a message
 * box and posts its answer, so that the code waiting in the box's modal loop goes on.
 */
#include "tests/dialog/win32/MessageBoxAnswerer.h"

#include "tests/dialog/win32/ThreadWindows.h"

#include "platform/win32/WideText.h"

namespace {

// The message's static control, by the identifier that Windows and Wine both give it; the
// file dialogs' type list, which tells them apart.
constexpr int kMessageText = 0xFFFF;
constexpr int kFileTypeList = 0x0470;

std::u16string TextOf(HWND hWnd) {
    // Longer text is cut to 1023 characters and the terminating null.
    wchar_t text[1024] = {};
    ::GetWindowTextW(hWnd, text, 1024);
    return FromWide(text);
}

} // namespace

CMessageBoxAnswerer::CMessageBoxAnswerer(CThreadTimers& timers,
                                         std::function<bool(HWND)> fnIsProgramsDialog)
    : m_timers(timers), m_fnIsProgramsDialog(std::move(fnIsProgramsDialog)) {
    m_nTimer = m_timers.Repeat(std::chrono::milliseconds(20), [this] { return Tick(); });
}

CMessageBoxAnswerer::~CMessageBoxAnswerer() {
    m_timers.Stop(m_nTimer);
}

bool CMessageBoxAnswerer::Tick() {
    // Windows can reuse the handle of a destroyed window, so it is forgotten here, or a later box
    // could be passed over.
    if (m_hAnswered != nullptr && ::IsWindow(m_hAnswered) == FALSE) {
        m_hAnswered = nullptr;
    }
    for (HWND hBox : ShownThreadWindows(L"#32770")) {
        HWND hText = ::GetDlgItem(hBox, kMessageText);
        if (m_fnIsProgramsDialog(hBox) || hBox == m_hAnswered || hText == nullptr ||
            ::GetDlgItem(hBox, kFileTypeList) != nullptr) {
            continue;
        }
        m_boxes.push_back({TextOf(hBox), TextOf(hText)});
        // The posted answer is handled after this tick, so the box may still show at the next one
        // and must not be recorded twice.
        m_hAnswered = hBox;
        const int nAnswer = ::GetDlgItem(hBox, IDYES) != nullptr ? IDYES : IDOK;
        ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(nAnswer, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hBox, nAnswer)));
    }
    return true;
}
