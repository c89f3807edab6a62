#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

// The hidraw node the kernel made for one HID device.
struct HidrawNode {
    std::string strPath; // /dev/hidrawN
    dev_t nDevice = 0;
};

// The node of the device whose serial number (HID_UNIQ in its uevent) is strSerial, once
// both its sysfs entry and its device file are there: sysfs shows the node a moment
// before devtmpfs has made the file, and a walk in between would not open it. Empty when
// that has not happened within the timeout.
std::optional<HidrawNode> WaitForHidrawNode(const std::string& strSerial,
                                            std::chrono::milliseconds timeout);

// Whether sysfs still lists a hidraw node of the device with this serial number.
bool HasHidrawNode(const std::string& strSerial);
