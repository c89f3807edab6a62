#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

// The virtual-bridge program of the build, run as a child process; throws unless it
// reports "attached". Its socket lands in $DORVEL_VIRTUAL_DIR as the test has set it.
std::unique_ptr<CChildProcess> StartToolBridge(const std::vector<std::string>& vArgs);

std::string ToolPath();

// A run of the program to its end, with everything it printed.
struct ToolRun {
    int nExitCode = -1; // -1 when it did not exit normally
    std::string strOut;
    std::string strErr;
};
ToolRun RunToolToEnd(const std::vector<std::string>& vArgs);
