#include "platform/WholeWrite.h"

#include <windows.h>

#include <algorithm>

int WriteWhole(std::intptr_t file, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // A write of a piece at most a gigabyte, which a DWORD holds on every system.
        const DWORD dwPiece =
            static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD dwWritten = 0;
        if (!::WriteFile(reinterpret_cast<HANDLE>(file), data.data() + done, dwPiece, &dwWritten,
                         nullptr)) {
            return static_cast<int>(::GetLastError());
        }
        if (dwWritten == 0) {
            return ERROR_DISK_FULL;
        }
        done += dwWritten;
    }
    return 0;
}
