#pragma once

#include "platform/DataReport.h"
#include "platform/ReportIo.h"
#include "tests/kernel/CaseBytes.h"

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

// One output report as the application's report writer writes to a hidraw node: all
// 33 bytes in one write(). The result of write().
ssize_t WriteReport(HANDLE hHandle, const DataReport& report);
