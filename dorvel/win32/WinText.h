#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// UTF-8, as the tools print and the bridges' names are given, to and from the UTF-16 of
// the Windows API.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The system's own words for an error code, without the trailing line break.
std::string SystemReason(DWORD nError);
