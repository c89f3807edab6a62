#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The far end of a virtual bridge's pseudo-terminal held open by a program that has
// stopped reading it: what the bridge sends piles up until the terminal is full.
class CSilentFarEnd {
public:
    explicit CSilentFarEnd(const std::string& strPath);
    ~CSilentFarEnd();
    CSilentFarEnd(const CSilentFarEnd&) = delete;
    CSilentFarEnd& operator=(const CSilentFarEnd&) = delete;

    bool Valid() const { return m_fd >= 0; }
    // Bytes that wait to be read.
    std::size_t Waiting() const;
    // Reads everything that has arrived.
    std::vector<std::uint8_t> ReadAll();

private:
    int m_fd;
};
