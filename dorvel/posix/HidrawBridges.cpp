/*
 * Finds hidraw nodes by vendor and product through sysfs, opens them and exchanges feature reports
 * by ioctl. The search opens no device node: it reads each entry's uevent below the class folder
 * and only composes the path below the device folder. The functions that take a descriptor keep no
 * state and leave it open for the caller to close. The serial number lookup goes from the
 * descriptor back to sysfs, so it needs no node name.
 */
#include "dorvel/posix/HidrawBridges.h"

#include "dorvel/posix/Descriptors.h"
#include "dorvel/posix/HidId.h"
#include "dorvel/posix/SmallFile.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>

namespace {

constexpr std::string_view kNodePrefix = "hidraw";

// The ioctl's size field holds 14 bits.
constexpr std::size_t kMaxFeatureLength = (1u << 14) - 1;

struct DirCloser {
    void operator()(DIR* pDir) const { ::closedir(pDir); }
};

std::optional<unsigned> NodeNumber(std::string_view name) {
    if (!name.starts_with(kNodePrefix) || name.size() == kNodePrefix.size()) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(kNodePrefix.size());
    unsigned nNumber = 0;
    const auto [pEnd, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), nNumber);
    // The whole rest must be one number that fits: "hidraw12" gives 12, while "hidraw1x" stops
    // early and too many digits give a range error.
    if (error != std::errc() || pEnd != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return nNumber;
}

std::optional<HidId> ReadHidId(const std::string& strUeventPath) {
    const std::optional<std::string> strText = ReadSmallFile(strUeventPath);
    return strText ? ParseHidUevent(*strText) : std::nullopt;
}

} // namespace

std::vector<std::string> FindHidrawBridges(std::uint32_t nVendor, std::uint32_t nProduct,
                                           const std::string& strClassDir,
                                           const std::string& strDevDir) {
    std::unique_ptr<DIR, DirCloser> pDir(::opendir(strClassDir.c_str()));
    if (!pDir) {
        return {};
    }
    std::vector<std::pair<unsigned, std::string>> vNodes;
    while (const dirent* pEntry = ::readdir(pDir.get())) {
        const std::string strName = pEntry->d_name;
        const std::optional<unsigned> nNumber = NodeNumber(strName);
        if (!nNumber) {
            continue;
        }
        // An entry whose uevent cannot be read or parsed is skipped like one that does not match,
        // so a device unplugged during the walk does not end it.
        const std::optional<HidId> id = ReadHidId(strClassDir + '/' + strName + "/device/uevent");
        if (id && id->nVendor == nVendor && id->nProduct == nProduct) {
            vNodes.emplace_back(*nNumber, strDevDir + '/' + strName);
        }
    }
    // Pairs compare by number first, which puts hidraw2 before hidraw10; sorting the paths as text
    // would reverse them.
    std::ranges::sort(vNodes);
    std::vector<std::string> vPaths;
    vPaths.reserve(vNodes.size());
    for (auto& node : vNodes) {
        vPaths.push_back(std::move(node.second));
    }
    return vPaths;
}

CUniqueFd OpenHidrawBridge(const std::string& strNode) {
    return MoveAboveStdio(CUniqueFd(::open(strNode.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY)));
}

bool HidrawSetFeature(int nFd, std::span<const std::uint8_t> report) {
    // The length becomes part of the request number, so 16384 bytes would spill out of the size
    // field and change the request itself.
    if (report.empty() || report.size() > kMaxFeatureLength) {
        return false;
    }
    // The ioctl takes a writable buffer even for a report it only sends.
    std::vector<std::uint8_t> vBuffer(report.begin(), report.end());
    return ::ioctl(nFd, HIDIOCSFEATURE(vBuffer.size()), vBuffer.data()) >= 0;
}

std::size_t HidrawGetFeature(int nFd, std::span<std::uint8_t> report) {
    if (report.empty() || report.size() > kMaxFeatureLength) {
        return 0;
    }
    const int nRead = ::ioctl(nFd, HIDIOCGFEATURE(report.size()), report.data());
    return nRead > 0 ? static_cast<std::size_t>(nRead) : 0;
}

std::string HidrawSerialNumber(int nFd, const std::string& strCharDevDir) {
    struct stat st {};
    if (::fstat(nFd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        return {};
    }
    // st_rdev is the device the node stands for, whereas st_dev would be the file system that
    // holds the node. With the default folder, major 240 and minor 3 give
    // /sys/dev/char/240:3/device/uevent.
    const std::string strUevent = strCharDevDir + '/' + std::to_string(major(st.st_rdev)) + ':' +
                                  std::to_string(minor(st.st_rdev)) + "/device/uevent";
    const std::optional<std::string> strText = ReadSmallFile(strUevent);
    return strText ? ParseHidUniq(*strText) : std::string();
}
