/*
 * Reads a file in chunks until end of file instead of asking for its size, which sysfs does not
 * report truthfully.
 */
#include "dorvel/posix/SmallFile.h"

#include "platform/posix/UniqueFd.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> ReadSmallFile(const std::string& strPath) {
    const CUniqueFd fd(::open(strPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsValid()) {
        return std::nullopt;
    }
    std::string strText;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t nRead = ::read(fd.Get(), buffer.data(), buffer.size());
        if (nRead > 0) {
            strText.append(buffer.data(), static_cast<std::size_t>(nRead));
        } else if (nRead == 0) {
            // An empty file gives an empty string; an error after some chunks discards them, so no
            // partial text gets out.
            return strText;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
}
