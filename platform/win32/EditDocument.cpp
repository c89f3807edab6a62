#include "platform/EditDocument.h"

#include "platform/Wnd.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>

// An edit control lays its text out itself, as it takes it, and only on the thread that
// owns it: nothing can be prepared on the worker. Laying out a line takes it tens of
// microseconds under Wine, and a text of megabytes has a hundred thousand lines and more,
// so SetWindowText of one held the window for seconds. A long text goes in a piece at a
// time instead, appended at the end, with the window answering between pieces.
struct CEditDocument::Impl {};

namespace {

using Clock = std::chrono::steady_clock;

// A text up to this long goes in at once; so does the first piece of a longer one.
constexpr std::size_t kFirstPieceLength = std::size_t{1} << 15;
constexpr std::size_t kLeastPieceLength = std::size_t{1} << 12;
constexpr std::size_t kMostPieceLength = std::size_t{1} << 20;
// What one piece should cost the UI thread. Each piece also costs a walk over every line
// the edit holds already, so the pieces are sized by their time, not by their length: they
// shrink on a slow machine and as the text grows, and grow on a fast one.
constexpr auto kPieceTime = std::chrono::milliseconds(30);

// The length of the next piece, for a piece of nLength that took elapsed: scaled toward
// kPieceTime, by at most half or twice at a step.
std::size_t NextPieceLength(std::size_t nLength, Clock::duration elapsed) {
    const auto nElapsed = std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    const auto nTarget = static_cast<long long>(std::chrono::microseconds(kPieceTime).count());
    const long long nScaled = static_cast<long long>(nLength) * nTarget / nElapsed;
    const long long nBounded = std::clamp(nScaled, static_cast<long long>(nLength / 2),
                                          static_cast<long long>(nLength) * 2);
    return std::clamp(static_cast<std::size_t>(nBounded), kLeastPieceLength, kMostPieceLength);
}

// Where the piece of about nLength characters from begin ends: after a line feed, so that
// a line the edit has laid out is never taken apart again and a CR LF pair never split,
// or at the end of the text.
std::size_t PieceEnd(const std::u16string& text, std::size_t begin, std::size_t nLength) {
    if (text.size() - begin <= nLength) {
        return text.size();
    }
    const std::size_t lineFeed = text.find(u'\n', begin + nLength);
    return lineFeed == std::u16string::npos ? text.size() : lineFeed + 1;
}

// The edit neither paints nor is painted while the text goes in, and shows it from its
// first line once it is in: the same as SetWindowText leaves it.
class CFillingScope {
public:
    explicit CFillingScope(HWND hEdit) : m_hEdit(hEdit) {
        ::SendMessageW(m_hEdit, WM_SETREDRAW, FALSE, 0);
    }
    ~CFillingScope() {
        ::SendMessageW(m_hEdit, EM_SETSEL, 0, 0);
        ::SendMessageW(m_hEdit, EM_SCROLLCARET, 0, 0);
        ::SendMessageW(m_hEdit, EM_EMPTYUNDOBUFFER, 0, 0);
        ::SendMessageW(m_hEdit, EM_SETMODIFY, FALSE, 0);
        ::SendMessageW(m_hEdit, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(m_hEdit, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
    CFillingScope(const CFillingScope&) = delete;
    CFillingScope& operator=(const CFillingScope&) = delete;

private:
    HWND m_hEdit;
};

// Appends text's characters from begin to end at the end of the edit, which holds begin
// characters; false when the edit did not take them all.
bool Append(HWND hEdit, const std::u16string& text, std::size_t begin, std::size_t end,
            std::wstring& piece) {
    piece.assign(text.begin() + static_cast<std::ptrdiff_t>(begin),
                 text.begin() + static_cast<std::ptrdiff_t>(end));
    const auto nAt = static_cast<WPARAM>(begin);
    ::SendMessageW(hEdit, EM_SETSEL, nAt, static_cast<LPARAM>(nAt));
    ::SendMessageW(hEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    return static_cast<std::size_t>(::GetWindowTextLengthW(hEdit)) == end;
}

} // namespace

CEditDocument::CEditDocument(const CWnd&) : m_impl(std::make_unique<Impl>()) {}

CEditDocument::~CEditDocument() = default;

bool CEditDocument::Build(std::u16string_view, std::stop_token stop) {
    return !stop.stop_requested();
}

bool CEditDocument::Show(CWnd& edit, const std::u16string& text,
                         const std::function<bool()>& fnBetween) {
    HWND hEdit = edit.GetWidget();
    if (hEdit == nullptr || text.size() <= kFirstPieceLength) {
        edit.SetWindowText(text);
        return true;
    }
    const CFillingScope filling(hEdit);
    std::size_t begin = PieceEnd(text, 0, kFirstPieceLength);
    edit.SetWindowText(std::u16string_view(text).substr(0, begin));
    std::size_t nLength = kFirstPieceLength;
    std::wstring piece;
    while (begin < text.size()) {
        if (!fnBetween()) {
            return false;
        }
        const Clock::time_point started = Clock::now();
        const std::size_t end = PieceEnd(text, begin, nLength);
        if (!Append(hEdit, text, begin, end, piece)) {
            // An edit that refuses a piece, as one without room for more lines does, takes
            // the whole text at once all the same.
            edit.SetWindowText(text);
            return true;
        }
        nLength = NextPieceLength(end - begin, Clock::now() - started);
        begin = end;
    }
    return true;
}
