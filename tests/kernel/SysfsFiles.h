#pragma once

#include "dorvel/posix/SmallFile.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small reads and writes of sysfs and configfs attributes. A write to configfs is one
// write() call: the kernel takes each attribute whole.

// Throws std::runtime_error naming the path and the system's reason.
void WriteTextFile(const std::string& strPath, std::string_view text);
void WriteBinaryFile(const std::string& strPath, std::span<const unsigned char> bytes);
void MakeDirectory(const std::string& strPath);

// The names in a folder (without "." and ".."), sorted; empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& strPath);

// "what path: reason" from errno, for the messages of the functions above.
std::string SystemFailure(const std::string& strWhat, const std::string& strPath);
