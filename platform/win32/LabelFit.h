#pragma once

#include <windows.h>

// Widens each one-line label of the dialog (a static control of SS_LEFTNOWORDWRAP) whose
// text is wider than it, from its left edge, so that the whole text shows. A label's width
// is the template's, in dialog units, which the dialog manager turns into pixels with a base
// unit rounded to whole pixels from the font's average letter; the text takes the font's own
// widths. How much the rounding takes off depends on the resolution: at 144 dpi the average
// letter of the 11-point dialog font is 12.46 px and the base unit 12, so "Stop Bits:", 101
// px, had a label of 96 and lost its colon; at 96 dpi (8.21 px, base unit 8) it had 64 for
// 67, and only blank pixels past the colon were cut.
void WidenClippedLabels(HWND hDlg);
