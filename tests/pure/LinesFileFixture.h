#pragma once

#include "platform/LinesFile.h"
#include "platform/rxlist/LineStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stop_token>
#include <string>
#include <vector>

using Status = LinesFileResult::Status;
using Step = LinesFileResult::Step;

// A file's whole content; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The names in a folder, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline const std::u16string kFullLine = u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                                        u"F0 E1 D2 C3 B4 A5 96 87 78 69 5A 4B 3C 2D 1E FF ";

inline std::u16string U16(const std::string& text) {
    return {text.begin(), text.end()};
}

// The RX list after 66 bytes: two completed lines, a tail of two tokens.
class LinesFileTest : public testing::Test {
protected:
    LinesFileTest() {
        m_store.Append(kFullLine);
        m_store.Append(kFullLine);
        m_store.Append(u"7E 0A ");
    }

    // The folder's name, which the tests add "/name" to.
    const std::string& Folder() const { return m_folder.Path(); }

    LinesFileResult Save(const std::string& path, LinesFileFormat format) {
        return SaveLinesFile(m_store.Snapshot(), U16(path), format, m_linesDone,
                             m_stop.get_token());
    }

    CLineStore m_store;
    CTempDir m_folder;
    std::atomic<std::size_t> m_linesDone{0};
    std::stop_source m_stop;
};
