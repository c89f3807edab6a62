#pragma once

#include <string>

// What the test process holds at one moment, as the kernel and the allocator count it.
struct ProcessCounts {
    long nDescriptors = 0;    // entries of /proc/self/fd
    long nThreads = 0;        // entries of /proc/self/task
    long nRssKb = 0;          // VmRSS of /proc/self/status
    long long nHeapBytes = 0; // bytes allocated and not freed (see HeapBytes)
};

ProcessCounts CountProcess();
std::string Describe(const ProcessCounts& counts);
