#pragma once

#include "platform/DataReport.h"

#include <cstdint>
#include <string>

// Appends one byte as "%02X ": two uppercase hexadecimal digits, then a space. The RX
// lines and the trace line both write bytes this way.
void AppendHexToken(std::u16string& text, std::uint8_t byte);

// The debug trace of a full output report: its 31 payload bytes as "%02X ", then "\r\n",
// 95 characters in all.
std::u16string FormatTraceLine(const DataReport& report);
