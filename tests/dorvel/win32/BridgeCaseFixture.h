#pragma once

#include "tests/dorvel/win32/BridgeTest.h"

// The fixture of the cases that hold on every system: on Windows, virtual-bridge.exe
// processes in a private folder, and Dorvel.dll bound by name from beside the test program.
using CBridgeCaseFixture = CBridgeTest;
