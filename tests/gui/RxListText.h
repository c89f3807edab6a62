#pragma once

#include "tests/support/ExpectedRx.h"

#include <cstdint>
#include <string>
#include <vector>

class CDialog;
class CListBox;
class CTavrinDlg;

// The dialog's RX list, through its control as any tool that reads the window sees it.
// The object is shared: it shows the dialog it was last asked for.
CListBox& RxList(CDialog& dlg);

// Every item of the dialog's RX list.
std::vector<std::u16string> RxLines(CTavrinDlg& dlg);
