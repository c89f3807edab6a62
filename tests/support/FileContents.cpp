/*
 * Reads whole files byte for byte and lists the names in a folder.
 */
#include "tests/support/FileContents.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives the entries in no set order, so the sort is what makes the result
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
