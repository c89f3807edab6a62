#pragma once

#include <string>

// Prints one line of a soak run's figures ("soak: ...") and keeps it for a reviewer in the
// tests' output folder, as soak/NAME.txt.
void ReportFigures(const std::string& strName, const std::string& strLine);

// Seconds since a moment, with milliseconds.
std::string SecondsText(double dSeconds);
