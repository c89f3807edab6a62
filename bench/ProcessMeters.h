#pragma once

#include <cstddef>

// What the running process has used so far.

// Processor time of every thread of the process, user and system.
double ProcessCpuSeconds();
// Processor time of the calling thread.
double ThreadCpuSeconds();

// Bytes the allocator has handed out and not taken back, small blocks and mapped ones.
std::size_t HeapBytesInUse();
