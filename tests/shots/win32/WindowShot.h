#pragma once

#include "tests/shots/win32/RgbImage.h"

#include <windows.h>

#include <optional>
#include <string>

// The client area of a window, of this process or another, as the screen shows it: copied
// from the screen's device context, so the window must be on top and painted. Empty, with
// the reason, when the copy fails.
std::optional<RgbImage> ShootClient(HWND hWnd, std::string& strError);
