#pragma once

#include "platform/WinTypes.h"

// The two handles of a running connection, on the same bridge: configuration and output
// reports go to the transmit handle, the reader reads input reports from the receive one.
extern HANDLE g_hTxDevice;
extern HANDLE g_hRxDevice;

// Opens the bridge at this position of the library's walk; the first open passes
// bFirstFlag, every later one 1. Null when no bridge is there.
HANDLE OpenBridgeAt(int nPosition, int bFirstFlag);
