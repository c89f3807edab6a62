#include "platform/DebugTrace.h"

#include <windows.h>

#include <string>

void OutputDebugStringW(std::u16string_view text) {
    // The system's call takes a terminated string.
    const std::u16string terminated(text);
    ::OutputDebugStringW(reinterpret_cast<const wchar_t*>(terminated.c_str()));
}
