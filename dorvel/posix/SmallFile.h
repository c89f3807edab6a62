#pragma once

#include <optional>
#include <string>

// The whole of a small file such as a sysfs attribute, or nothing when it cannot be opened
// or read. Never throws for a read error: a device's files vanish, and fail with ENODEV,
// while a walk reads them when it is unplugged at that moment.
std::optional<std::string> ReadSmallFile(const std::string& strPath);
