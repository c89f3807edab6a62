#pragma once

#include "res/WinDefs.h"

// Identifiers of the program's resources and controls.

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_TAVRIN_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

inline constexpr int IDC_COMBO_BAUD = 1000;
inline constexpr int IDC_COMBO_STOPBITS = 1001;
inline constexpr int IDC_COMBO_PARITY = 1002;
inline constexpr int IDC_BTN_START = 1003;
inline constexpr int IDC_EDIT_TX = 1004;
inline constexpr int IDC_COMBO_DEVICE = 1005;
inline constexpr int IDC_LIST_RX = 1006;
inline constexpr int IDC_BTN_WRITETX = 1007;
inline constexpr int IDC_BTN_OPENFILE = 1008;
inline constexpr int IDC_BTN_CLEARTX = 1009;
inline constexpr int IDC_BTN_CLEARRX = 1010;
inline constexpr int IDC_BTN_REFRESH = 1011;

// Private window message carrying one input report to the dialog's RX list.
inline constexpr unsigned WM_RXDATA = 0x0407;
// Private window message posted by the reader when the bridge is gone; wParam holds the
// number of the connection it read for.
inline constexpr unsigned WM_BRIDGEGONE = 0x0408;
// Private window message posted by the reader when it has queued input reports and the
// dialog waits to be told.
inline constexpr unsigned WM_RXQUEUED = 0x0409;
