#pragma once

#include <cstddef>
#include <string_view>

// What the running process has used so far.

// Processor time of every thread of the process, user and system.
double ProcessCpuSeconds();
// Processor time of the calling thread.
double ThreadCpuSeconds();
// Processor time of the process's threads named name, those running now.
double NamedThreadsCpuSeconds(std::string_view name);

// Bytes the allocator has handed out and not taken back, small blocks and mapped ones.
std::size_t HeapBytesInUse();
