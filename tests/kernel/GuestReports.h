#pragma once

#include "platform/DataReport.h"
#include "platform/ReportIo.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <sys/types.h>
#include <vector>

// Reports on a handle as the application moves them.

// One input report through the application's ReadReport; Woken when none came within the
// timeout.
ReportReadResult ReadReportWithin(HANDLE hHandle, DataReport& report,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The payload of an input report (report byte 1 tells its length).
std::vector<std::uint8_t> ReportPayload(const DataReport& report);

// One output report as the application's report writer writes to a hidraw node: all
// 33 bytes in one write(). The result of write().
ssize_t WriteReport(HANDLE hHandle, const DataReport& report);

// Counting bytes 0, 1, 2, ... (mod 256) from nFirst: every position tells its own.
std::vector<std::uint8_t> CountingBytes(std::size_t nCount, std::uint8_t nFirst = 0);
