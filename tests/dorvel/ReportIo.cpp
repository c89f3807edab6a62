#include "tests/dorvel/ReportIo.h"
#include "tests/support/ReportOf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

OutputReport MakeOutputReport(std::span<const std::uint8_t> payload) {
    return ReportOf({payload.begin(), payload.end()});
}

std::vector<OutputReport> SplitIntoOutputReports(std::span<const std::uint8_t> bytes) {
    std::vector<OutputReport> vReports;
    // 70 bytes give reports of 31, 31 and 8; no bytes give no reports.
    for (std::size_t nPos = 0; nPos < bytes.size(); nPos += 31) {
        vReports.push_back(
            MakeOutputReport(bytes.subspan(nPos, std::min<std::size_t>(31, bytes.size() - nPos))));
    }
    return vReports;
}

bool SendReport(int nFd, const OutputReport& report) {
    // MSG_NOSIGNAL turns a closed peer into a failed send, and so into false, where SIGPIPE would
    // end the test process.
    return ::send(nFd, report.data(), report.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(report.size());
}

bool SendWithDescriptors(int nFd, std::span<const std::uint8_t> bytes, std::span<const int> fds) {
    // CMSG_SPACE includes the padding after the data, while CMSG_LEN below does not: for one
    // descriptor on 64-bit Linux they are 24 and 20.
    std::vector<char> vControl(CMSG_SPACE(sizeof(int) * fds.size()));
    iovec iov{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    // Without descriptors the control fields stay zero and an ordinary packet goes out.
    if (!fds.empty()) {
        msg.msg_control = vControl.data();
        msg.msg_controllen = vControl.size();
        cmsghdr* pCmsg = CMSG_FIRSTHDR(&msg);
        pCmsg->cmsg_level = SOL_SOCKET;
        pCmsg->cmsg_type = SCM_RIGHTS;
        pCmsg->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        // The kernel gives the receiver duplicates, so the caller still owns its descriptors and
        // must close them.
        std::memcpy(CMSG_DATA(pCmsg), fds.data(), sizeof(int) * fds.size());
    }
    return ::sendmsg(nFd, &msg, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

ReadResult ReadReport(int nFd, std::chrono::milliseconds timeout) {
    ReadResult result;
    pollfd pfd{nFd, POLLIN, 0};
    const int nReady = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
    // The result starts out as Timeout, so it can be returned unchanged.
    if (nReady == 0) {
        return result;
    }
    const ssize_t nRead = ::read(nFd, result.report.data(), result.report.size());
    if (nRead > 0) {
        result.eResult = ERead::Report;
    } else if (nRead == 0) {
        result.eResult = ERead::EndOfFile;
    } else {
        result.eResult = ERead::Error;
        // errno is saved at once, before a later call can change it.
        result.nError = errno;
    }
    return result;
}

std::vector<std::uint8_t> ReadPayload(int nFd, std::size_t nBytes,
                                      std::chrono::milliseconds timeout,
                                      std::vector<InputReport>* pvReports) {
    std::vector<std::uint8_t> vPayload;
    while (vPayload.size() < nBytes) {
        const ReadResult result = ReadReport(nFd, timeout);
        if (result.eResult != ERead::Report) {
            break;
        }
        // The length comes from the peer; the limit of 31 keeps the copy within the 32-byte
        // report.
        const std::size_t nLength = std::min<std::size_t>(result.report[0], 31);
        // Reports are taken whole, so the result can be longer than nBytes: asking for 40 from two
        // full reports returns 62.
        vPayload.insert(vPayload.end(), result.report.begin() + 1,
                        result.report.begin() + 1 + static_cast<std::ptrdiff_t>(nLength));
        if (pvReports != nullptr) {
            pvReports->push_back(result.report);
        }
    }
    return vPayload;
}

std::vector<InputReport> ReadReports(int nFd, std::size_t nCount,
                                     std::chrono::milliseconds timeout) {
    std::vector<InputReport> vReports;
    while (vReports.size() < nCount) {
        const ReadResult result = ReadReport(nFd, timeout);
        if (result.eResult != ERead::Report) {
            break;
        }
        vReports.push_back(result.report);
    }
    return vReports;
}

std::vector<std::uint8_t> JoinPayloads(std::span<const InputReport> reports) {
    std::vector<std::uint8_t> vPayload;
    for (const InputReport& report : reports) {
        const std::size_t nLength = std::min<std::size_t>(report[0], 31);
        vPayload.insert(vPayload.end(), report.begin() + 1,
                        report.begin() + 1 + static_cast<std::ptrdiff_t>(nLength));
    }
    return vPayload;
}

std::vector<std::uint8_t> ReadBytes(int nFd, std::size_t nBytes,
                                    std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> vBytes;
    while (vBytes.size() < nBytes) {
        pollfd pfd{nFd, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(timeout.count())) <= 0) {
            break;
        }
        std::array<std::uint8_t, 4096> buffer{};
        const ssize_t nRead =
            ::read(nFd, buffer.data(), std::min(buffer.size(), nBytes - vBytes.size()));
        if (nRead <= 0) {
            // On a non-blocking descriptor, readiness may be gone by the time of the read; that is
            // no end of data, so it polls again.
            if (nRead < 0 && errno == EAGAIN) {
                continue;
            }
            break;
        }
        vBytes.insert(vBytes.end(), buffer.begin(), buffer.begin() + nRead);
    }
    return vBytes;
}

void WriteAll(int nFd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t nWritten = ::write(nFd, bytes.data(), bytes.size());
        if (nWritten < 0) {
            // A full non-blocking descriptor is given up to a second to drain before the same
            // bytes are tried again. Other errors end the write without a report to the caller.
            if (errno == EAGAIN) {
                pollfd pfd{nFd, POLLOUT, 0};
                ::poll(&pfd, 1, 1000);
                continue;
            }
            return;
        }
        // A write may take only part of the bytes; the rest goes round again.
        bytes = bytes.subspan(static_cast<std::size_t>(nWritten));
    }
}

std::vector<std::uint8_t> CountingBytes(std::size_t nCount, std::uint8_t nFirst) {
    std::vector<std::uint8_t> vBytes(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        // Values wrap after 255: starting from 3, index 252 holds 255 and index 253 holds 0.
        vBytes[i] = static_cast<std::uint8_t>(nFirst + i);
    }
    return vBytes;
}

std::string PeerPath(int nFd) {
    sockaddr_un address{};
    socklen_t nSize = sizeof(address);
    if (::getpeername(nFd, reinterpret_cast<sockaddr*>(&address), &nSize) != 0 ||
        nSize <= offsetof(sockaddr_un, sun_path)) {
        return {};
    }
    return address.sun_path;
}

std::size_t OpenDescriptorCount() {
    DIR* pDir = ::opendir("/proc/self/fd");
    if (pDir == nullptr) {
        return 0;
    }
    std::size_t nCount = 0;
    while (const dirent* pEntry = ::readdir(pDir)) {
        // Skips "." and "..", as descriptor entries are named by digits.
        nCount += pEntry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(pDir);
    return nCount - 1; // the listing's own descriptor
}
