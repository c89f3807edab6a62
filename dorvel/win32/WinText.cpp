/*
 * Converts text between UTF-8 and UTF-16 and turns system error codes into readable UTF-8. Each
 * conversion calls the API twice, first to measure and then to fill a string of exactly that size.
 * SystemReason passes the system's UTF-16 message through Narrow.
 */
#include "dorvel/win32/WinText.h"

#include <climits>

std::wstring Widen(std::string_view text) {
    // The API takes the length as an int and fails on 0, so both cases end here with an empty
    // string.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int nLength = static_cast<int>(text.size());
    const int nWide = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), nLength, nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(nWide > 0 ? nWide : 0), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), nLength, strWide.data(), nWide);
    return strWide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int nLength = static_cast<int>(text.size());
    const int nBytes =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), nLength, nullptr, 0, nullptr, nullptr);
    std::string strBytes(static_cast<std::size_t>(nBytes > 0 ? nBytes : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), nLength, strBytes.data(), nBytes, nullptr,
                          nullptr);
    return strBytes;
}

std::string SystemReason(DWORD nError) {
    wchar_t* pszText = nullptr;
    const DWORD nLength = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, nError, 0, reinterpret_cast<wchar_t*>(&pszText), 0, nullptr);
    // The system allocated this buffer, so its text is copied before LocalFree releases it.
    std::wstring strText = nLength > 0 ? std::wstring(pszText, nLength) : std::wstring();
    ::LocalFree(pszText);
    while (!strText.empty() && (strText.back() == L'\n' || strText.back() == L'\r' ||
                                strText.back() == L' ' || strText.back() == L'.')) {
        strText.pop_back();
    }
    const std::string strNumber = "error " + std::to_string(nError);
    // Code 5 in English gives "Access is denied (error 5)"; a code without a message gives only
    // its number.
    return strText.empty() ? strNumber : Narrow(strText) + " (" + strNumber + ")";
}
