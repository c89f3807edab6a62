#include "platform/Clipboard.h"

#include <windows.h>

#include <cstring>
#include <utility>

namespace {

// Text on the Windows clipboard ends its lines with CR LF, which every program that pastes
// reads as a line's end; the program's own texts end them with LF alone.
std::u16string WithCrLfLineEnds(const std::u16string& text) {
    std::u16string result;
    result.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            result += u'\r';
        }
        result += text[i];
    }
    return result;
}

// The clipboard, open for as long as the object lives.
class CClipboardOpen {
public:
    CClipboardOpen() : m_bOpen(::OpenClipboard(nullptr) != FALSE) {}
    ~CClipboardOpen() {
        if (m_bOpen) {
            ::CloseClipboard();
        }
    }
    CClipboardOpen(const CClipboardOpen&) = delete;
    CClipboardOpen& operator=(const CClipboardOpen&) = delete;
    bool IsOpen() const { return m_bOpen; }

private:
    bool m_bOpen;
};

// Memory for the clipboard, freed unless the clipboard took it.
class CGlobalText {
public:
    explicit CGlobalText(const std::u16string& text)
        : m_hMemory(::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
        if (m_hMemory == nullptr) {
            return;
        }
        if (void* pData = ::GlobalLock(m_hMemory)) {
            std::memcpy(pData, text.c_str(), (text.size() + 1) * sizeof(char16_t));
            ::GlobalUnlock(m_hMemory);
        } else {
            ::GlobalFree(std::exchange(m_hMemory, nullptr));
        }
    }
    ~CGlobalText() {
        if (m_hMemory != nullptr) {
            ::GlobalFree(m_hMemory);
        }
    }
    CGlobalText(const CGlobalText&) = delete;
    CGlobalText& operator=(const CGlobalText&) = delete;

    HGLOBAL Get() const { return m_hMemory; }
    void Release() { m_hMemory = nullptr; }

private:
    HGLOBAL m_hMemory;
};

} // namespace

void SetClipboardText(const std::u16string& text) {
    CGlobalText memory(WithCrLfLineEnds(text));
    if (memory.Get() == nullptr) {
        return;
    }
    const CClipboardOpen clipboard;
    if (!clipboard.IsOpen() || ::EmptyClipboard() == FALSE) {
        return;
    }
    if (::SetClipboardData(CF_UNICODETEXT, memory.Get()) != nullptr) {
        memory.Release();
    }
}
