#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Packets that a scripted bridge sends as input reports, one a line in hexadecimal
// ("20 01 02 ..."), so that a test can hand them over in a file.
using ReportPacket = std::vector<std::uint8_t>;

std::string FormatReportScript(const std::vector<ReportPacket>& packets);
// Lines that are not hexadecimal bytes separated by spaces end the script.
std::vector<ReportPacket> ParseReportScript(const std::string& text);
