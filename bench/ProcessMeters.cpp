/*
 * Reads running totals from the kernel's clocks, /proc and the allocator; the cost of a stretch of
 * work is the difference between two readings.
 */
#include "bench/ProcessMeters.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

double ProcessCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

double ThreadCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

double NamedThreadsCpuSeconds(std::string_view name) {
    // A thread's schedstat starts with its time on a processor in nanoseconds.
    double seconds = 0;
    std::error_code error;
    // With the error code passed, a directory that cannot be opened gives an empty loop and 0.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        unsigned long long nanoseconds = 0;
        // The kernel keeps 15 characters of a thread's name, so a longer name matches nothing.
        if (comm == name && std::ifstream(task.path() / "schedstat") >> nanoseconds) {
            seconds += static_cast<double>(nanoseconds) / 1e9;
        }
    }
    return seconds;
}

std::size_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out blocks mapped on their own; hblkhd adds them.
    return info.uordblks + info.hblkhd;
}
