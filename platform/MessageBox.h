#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <string_view>

// A modal message box with an OK button and a warning icon; its caption is the executable's
// file name without its extension.
int AfxMessageBox(std::u16string_view text, UINT nType = MB_OK, UINT nIDHelp = 0);

// The caption that message boxes carry.
std::u16string AfxGetAppName();
