/*
 * Shows message boxes captioned with the running program's file name, which is worked out afresh
 * for each box.
 */
#include "platform/MessageBox.h"

#include "platform/win32/WideText.h"

#include <string>

std::u16string AfxGetAppName() {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, Wide(path), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return u"Tavrin";
        }
        // A length equal to the buffer's size means the path was cut, so the buffer doubles, from
        // 260 to 520 say, and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(u"\\/");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    // A leading dot does not count as an extension: ".tool" stays whole, while "a.b.exe" becomes
    // "a.b".
    if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) {
        name.resize(dot);
    }
    return name;
}

// Over the window the user works in, the active one of this thread.
int AfxMessageBox(std::u16string_view text, UINT nType, UINT) {
    const std::u16string message(text);
    const std::u16string caption = AfxGetAppName();
    return ::MessageBoxW(::GetActiveWindow(), Wide(message), Wide(caption),
                         nType | MB_ICONEXCLAMATION);
}
