#pragma once

#include <cstdint>
#include <string_view>

// Writes all of data to an open file, a descriptor on Linux or a handle on Windows, going on
// after a short write; 0, or the system's error code. A write that takes nothing counts as
// a full disk. Each system's part implements it.
int WriteWhole(std::intptr_t file, std::string_view data);
