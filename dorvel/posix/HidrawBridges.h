#pragma once

// Real bridges: hidraw nodes of the kernel. Enumeration is a plain walk of sysfs, which
// needs neither a udev daemon nor another library.

#include "platform/posix/UniqueFd.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The device nodes (strDevDir/hidrawN) whose HID device has these identifiers, in the
// order of their node numbers N.
std::vector<std::string> FindHidrawBridges(std::uint32_t nVendor, std::uint32_t nProduct,
                                           const std::string& strClassDir = "/sys/class/hidraw",
                                           const std::string& strDevDir = "/dev");

// Opened for reading and writing; 3 or above, close-on-exec. Invalid on failure.
CUniqueFd OpenHidrawBridge(const std::string& strNode);

// HIDIOCSFEATURE: byte 0 of the report is its identifier.
bool HidrawSetFeature(int nFd, std::span<const std::uint8_t> report);
// HIDIOCGFEATURE: the number of bytes stored, 0 on failure.
std::size_t HidrawGetFeature(int nFd, std::span<std::uint8_t> report);

// The serial number of the HID device of an open hidraw node: HID_UNIQ of the device's
// uevent, found through the node's device number (strCharDevDir/MAJOR:MINOR/device).
// Empty when it has none or the descriptor is no character device.
std::string HidrawSerialNumber(int nFd, const std::string& strCharDevDir = "/sys/dev/char");
