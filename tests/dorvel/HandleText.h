#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// Text through a handle of the library's on a virtual bridge, as the application writes
// and reads it, for the cases every system runs: each system defines these over its own
// handles (posix/HandleText.cpp, win32/HandleText.cpp).

// Writes one output report that carries text; false when the write fails.
bool SendText(void* hHandle, std::string_view text);

// The payload of the input reports read until nBytes have come, or until none comes for
// the timeout.
std::string ReadText(void* hHandle, std::size_t nBytes,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5));
