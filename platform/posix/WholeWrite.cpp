#include "platform/WholeWrite.h"

#include <cerrno>
#include <unistd.h>

int WriteWhole(std::intptr_t file, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t count = write(static_cast<int>(file), data.data() + done, data.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count < 0 ? errno : ENOSPC;
        }
        done += static_cast<std::size_t>(count);
    }
    return 0;
}
