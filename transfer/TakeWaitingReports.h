#pragma once

#include "platform/DataReport.h"
#include "platform/ReportIo.h"
#include "platform/WakeEvent.h"

#include <cstddef>
#include <vector>

class COverrunWatch;

// Adds the reports the handle holds now to batch, until it holds nMaxReports, without
// waiting: Read when the handle may hold more, TimedOut when it was emptied, Woken or Gone
// as ReadReport. What it took counts in the run that watch follows, so that a reader sees
// each time it finds the handle's buffer full.
ReportReadResult TakeWaitingReports(HANDLE hDevice, std::vector<DataReport>& batch,
                                    std::size_t nMaxReports, const CWakeEvent& wake, bool bMessages,
                                    COverrunWatch& watch);
