#pragma once

#include "res/WinDefs.h"

// Identifiers of the program's resources and controls.

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_TAVRIN_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
// The system menu's own commands are multiples of 16 below 0xF000: Windows uses the low
// four bits itself.
inline constexpr unsigned IDM_RECONNECT = 0x0020;

// The texts of the string table (StringTable.h). %1 and %2 stand for the values a text is
// formatted with.
inline constexpr int IDS_LOAD_DLL_FAILED = 200;
inline constexpr int IDS_GET_FUNCTION_FAILED = 201;
inline constexpr int IDS_OPEN_BRIDGE_FAILED = 202;
inline constexpr int IDS_BRIDGE_DISCONNECTED = 203;
inline constexpr int IDS_OPEN_FILE_FAILED = 204;
inline constexpr int IDS_WRITE_FAILED = 205;
inline constexpr int IDS_NO_MEMORY_FOR_TX = 206;
inline constexpr int IDS_INVALID_TOKEN = 207;
inline constexpr int IDS_START = 210;
inline constexpr int IDS_STOP = 211;
inline constexpr int IDS_WRITE_TX = 212;
inline constexpr int IDS_WRITE_TX_PROGRESS = 213;
inline constexpr int IDS_TX_FILE_FILTER = 220;
inline constexpr int IDS_TX_FILE_EXTENSION = 221;
inline constexpr int IDS_TX_FILE_NAME = 222;
inline constexpr int IDS_RX_COPY = 230;
inline constexpr int IDS_RX_COPY_ALL = 231;
inline constexpr int IDS_RX_SAVE_AS = 232;
inline constexpr int IDS_RX_FILE_FILTER = 233;
inline constexpr int IDS_RX_FILE_EXTENSION = 234;
inline constexpr int IDS_RX_SAVING = 235;
inline constexpr int IDS_RX_COPYING = 236;
inline constexpr int IDS_RX_SAVE_CREATE_FAILED = 237;
inline constexpr int IDS_RX_SAVE_WRITE_FAILED = 238;
inline constexpr int IDS_RX_SAVE_RENAME_FAILED = 239;
inline constexpr int IDS_RX_NO_MEMORY_TO_COPY = 240;
inline constexpr int IDS_RX_LOST_TITLE = 250;
inline constexpr int IDS_RX_OVERRUN_TRACE = 251;
// The debug trace's line when the companion library cannot be loaded, and on Windows the
// parts of its reason.
inline constexpr int IDS_LOAD_DLL_REASON = 252;
inline constexpr int IDS_LOAD_ERROR_CODE = 253;
inline constexpr int IDS_LOAD_ERROR_MACHINES = 254;
// A recording of what is received into a file.
inline constexpr int IDS_RX_RECORD = 260;
inline constexpr int IDS_RX_STOP_RECORDING = 261;
inline constexpr int IDS_RECORD_FILE_FILTER = 262;
inline constexpr int IDS_RECORD_CREATE_FAILED = 263;
inline constexpr int IDS_RECORD_WRITE_FAILED = 264;
inline constexpr int IDS_RECORD_NO_THREAD = 265;
// Reconnecting when the bridge returns, and the counters of a connection.
inline constexpr int IDS_RECONNECT = 270;
inline constexpr int IDS_WAITING_TITLE = 271;
inline constexpr int IDS_COUNTERS = 272;
inline constexpr int IDS_COUNTERS_TRACE = 273;

// Commands of the RX list's context menu.
inline constexpr int ID_RX_COPY = 32771;
inline constexpr int ID_RX_COPY_ALL = 32772;
inline constexpr int ID_RX_SAVE_AS = 32773;
inline constexpr int ID_RX_RECORD = 32780;
inline constexpr int ID_RX_STOP_RECORDING = 32781;
// The counters' line, shown greyed: it is never chosen.
inline constexpr int ID_RX_COUNTERS = 32790;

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
// Private window message posted by a recording whose file could not be written; wParam
// holds the recording's number, lParam the system's error.
inline constexpr unsigned WM_RECORDFAILED = 0x0410;
