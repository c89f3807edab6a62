#pragma once

#include <windows.h>

#include <vector>

// The shown top-level windows of this thread of a window class: "#32770" for dialogs and
// message boxes, "#32768" for menus.
std::vector<HWND> ShownThreadWindows(const wchar_t* className);
