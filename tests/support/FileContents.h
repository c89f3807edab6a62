#pragma once

#include <string>
#include <vector>

// A file's whole content; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
