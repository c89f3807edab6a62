#include "platform/DebugTrace.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <string>

void OutputDebugStringW(std::u16string_view text) {
    // The system's call takes a terminated string.
    const std::u16string terminated(text);
    ::OutputDebugStringW(Wide(terminated));
}
