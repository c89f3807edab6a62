/*
 * Finds a device's hidraw node by polling sysfs for its serial number. WaitForHidrawNode needs two
 * things in the same pass: FindEntry's match in sysfs and ReadyNode's check of the device file.
 * HasHidrawNode asks for the first alone, so it can be true while the wait still finds nothing.
 */
#include "tests/kernel/HidrawNode.h"

#include "tests/kernel/SysfsFiles.h"

#include <cstdio>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kClassDir = "/sys/class/hidraw";
constexpr std::chrono::milliseconds kPollInterval{5};

// The hidrawN entry of the device with this serial number; empty when there is none.
std::optional<std::string> FindEntry(const std::string& strSerial) {
    // The newlines on both sides make the whole line match: serial number A1 does not find A12.
    // The search below puts a newline in front of the text so that its first line can match too.
    const std::string strLine = "\nHID_UNIQ=" + strSerial + '\n';
    for (const std::string& strName : ListDirectory(kClassDir)) {
        const std::optional<std::string> strUevent =
            ReadSmallFile(kClassDir + '/' + strName + "/device/uevent");
        if (strUevent && ('\n' + *strUevent).find(strLine) != std::string::npos) {
            return strName;
        }
    }
    return std::nullopt;
}

// The node, when its device file is there with the numbers sysfs gives.
std::optional<HidrawNode> ReadyNode(const std::string& strName) {
    const std::optional<std::string> strDev = ReadSmallFile(kClassDir + '/' + strName + "/dev");
    unsigned nMajor = 0;
    unsigned nMinor = 0;
    if (!strDev || std::sscanf(strDev->c_str(), "%u:%u", &nMajor, &nMinor) != 2) {
        return std::nullopt;
    }
    HidrawNode node{"/dev/" + strName, ::makedev(nMajor, nMinor)};
    struct stat st {};
    // Comparing the numbers as well rejects a file of the same name that belongs to another
    // device.
    if (::stat(node.strPath.c_str(), &st) != 0 || !S_ISCHR(st.st_mode) ||
        st.st_rdev != node.nDevice) {
        return std::nullopt;
    }
    return node;
}

} // namespace

std::optional<HidrawNode> WaitForHidrawNode(const std::string& strSerial,
                                            std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (const std::optional<std::string> strName = FindEntry(strSerial)) {
            if (std::optional<HidrawNode> node = ReadyNode(*strName)) {
                return node;
            }
        }
        // Tested after a look, so even a timeout of zero looks once.
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool HasHidrawNode(const std::string& strSerial) {
    return FindEntry(strSerial).has_value();
}
