#include "platform/SystemError.h"

#include <windows.h>

#include <string>

std::u16string SystemErrorText(int error) {
    wchar_t* pText = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument receives the text's address.
    const DWORD dwLength = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&pText), 0, nullptr);
    std::u16string text(reinterpret_cast<const char16_t*>(pText), dwLength);
    ::LocalFree(pText);
    // The system's texts end with a line break.
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) {
        text.pop_back();
    }
    // Windows has no text for some codes, Wine none for Winsock's: the number says the most.
    if (text.empty()) {
        const std::string number = "error " + std::to_string(error);
        text.assign(number.begin(), number.end());
    }
    return text;
}
