#pragma once

#include <string_view>

// The debug trace: a Qt logging category, "tavrin.trace", off by default. Switch it on
// with QT_LOGGING_RULES="tavrin.trace.debug=true".
void OutputDebugStringW(std::u16string_view text);
