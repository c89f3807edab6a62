#pragma once

#include <string_view>

// What Tavrin --help prints: each system's own text, in res/qt/ (Linux) or res/win32/,
// chosen by the build.
extern const std::string_view kTavrinUsage;
