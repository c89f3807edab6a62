#pragma once

#include "platform/DataReport.h"
#include "rxlines/HexLine.h"

#include <string>

// The RX lines and the trace line both write bytes with AppendHexToken.

// The debug trace of a full output report: its 31 payload bytes as "%02X ", then "\r\n",
// 95 characters in all.
std::u16string FormatTraceLine(const DataReport& report);
