#pragma once

#include "res/ResourceTypes.h"
#include "tests/shots/win32/RgbImage.h"

#include <windows.h>

// Prints what a reviewer compares between a dialog on Windows and on another system: its
// client size in pixels beside its template's size in dialog units, the dialog base units
// the dialog manager chose, the font it uses, and the colours of its background and of the
// text of its labels, edit boxes and list boxes as the picture shows them. hDlg may belong
// to another process; image is its client area.
void PrintDialogFigures(HWND hDlg, const DialogTemplate& dialog, const RgbImage& image);
