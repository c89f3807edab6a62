#pragma once

#include <windows.h>

// The width a one-line label's text takes as the label draws it, in its own font: -1 for a
// window that is not such a label (a static control of SS_LEFTNOWORDWRAP) or has no text.
int LabelTextWidth(HWND hControl);

// Widens each one-line label of the dialog whose text is wider than it, from its left edge,
// so that the whole text shows. A label's width is the template's, in dialog units, which
// the dialog manager turns into pixels with base units rounded from the font's average
// letter; the text takes the font's own widths at the display's resolution, and these do
// not scale with the base units: at 144 dpi "Stop Bits:" came out wider than its label,
// which cut off its colon, while at 96 and 120 dpi it fits.
void WidenClippedLabels(HWND hDlg);
