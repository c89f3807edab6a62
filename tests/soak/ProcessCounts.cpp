#include "tests/soak/ProcessCounts.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizers' runtime interface; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long CountEntries(const char* szDir) {
    long nCount = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(szDir)) {
        ++nCount;
    }
    return nCount;
}

long RssKb() {
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        if (strLine.rfind("VmRSS:", 0) == 0) {
            return std::stol(strLine.substr(6));
        }
    }
    return -1;
}

long long HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in quarantine, which the resident size counts;
    // its own count leaves them out.
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    // glibc counts its main arena only, the one the UI thread allocates from; other
    // threads' allocations show in the resident size.
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

} // namespace

ProcessCounts CountProcess() {
    ProcessCounts counts;
    // The listing's own descriptor is counted every time alike.
    counts.nDescriptors = CountEntries("/proc/self/fd");
    counts.nThreads = CountEntries("/proc/self/task");
    counts.nRssKb = RssKb();
    counts.nHeapBytes = HeapBytes();
    return counts;
}

std::string Describe(const ProcessCounts& counts) {
    return std::to_string(counts.nDescriptors) + " descriptors, " +
           std::to_string(counts.nThreads) + " threads, VmRSS " + std::to_string(counts.nRssKb) +
           " kB, heap " + std::to_string(counts.nHeapBytes / 1024) + " kB";
}
