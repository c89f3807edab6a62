#pragma once

#include "res/ResourceTypes.h"

#include <windows.h>

// A template that puts its dialog at 0, 0 without DS_CENTER leaves the dialog's place to
// the program, which opens it centred. The dialog manager alone would put it at the corner
// of its owner's client area, or at the screen's top left.
bool OpensCentred(const DialogTemplate& dialogTemplate);

// A window of rcWindow's size centred on rcCentre, then moved into the work area as far as
// it fits: a window larger than the work area shows its top left corner.
RECT CentredRect(const RECT& rcWindow, const RECT& rcCentre, const RECT& rcWorkArea);

// Centres a dialog on its owner when it has one shown and not minimised, else on the work
// area of its monitor, and keeps it inside that work area.
void CentreDialog(HWND hDlg);
