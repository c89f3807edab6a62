#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTavrinDlg;

// Every item of the dialog's RX list.
std::vector<std::u16string> RxLines(CTavrinDlg& dlg);
// The RX list that a stream of bytes should give, formatted independently of the program.
std::vector<std::u16string> ExpectedRxLines(const std::vector<std::uint8_t>& bytes);
