#pragma once

#include <string_view>

// The debug trace. On Windows it goes to the debugger's output window, as the system's own
// OutputDebugStringW does; on Linux to a Qt logging category, "tavrin.trace", off by
// default and switched on with QT_LOGGING_RULES="tavrin.trace.debug=true". Any thread may
// pass a line; the lines of one thread keep their order.
void OutputDebugStringW(std::u16string_view text);
