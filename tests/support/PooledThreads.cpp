#include "tests/support/PooledThreads.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace {

// The name Qt gives its pool's threads, as the kernel keeps it (15 characters at most).
constexpr char kPooledThreadName[] = "Thread (pooled)";
constexpr std::chrono::seconds kLongestWait{5};

bool AnyPooledThread() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == kPooledThreadName) {
            return true;
        }
    }
    return false;
}

// Runs at exit, after the static objects made later than its registration are gone.
void AwaitPooledThreads() {
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (AnyPooledThread() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void AwaitPooledThreadsAtExit() {
    std::atexit(AwaitPooledThreads);
}
