#pragma once

// A program of the build run as a child process, its standard output collected line by
// line: the same calls on both systems, stopped by SIGTERM on Linux and by the end of its
// standard input on Windows.
#ifdef _WIN32
#include "tests/support/win32/ChildProcess.h"
#else
#include "tests/support/posix/ChildProcess.h"
#endif
