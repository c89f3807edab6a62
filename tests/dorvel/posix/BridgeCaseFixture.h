#pragma once

#include "tests/dorvel/posix/BridgeFixture.h"

// The fixture of the cases that hold on every system: on Linux, bridges run in-process in
// a private folder, and the library is bound from beside the test program.
using CBridgeCaseFixture = CBridgeFixture;
