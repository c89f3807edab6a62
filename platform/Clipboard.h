#pragma once

#include <string>

// Puts text on the clipboard, in place of what was there.
void SetClipboardText(const std::u16string& text);
