#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using InputReport = std::array<std::uint8_t, 32>;  // as a read returns it
using OutputReport = std::array<std::uint8_t, 33>; // as a write takes it

// Report identifier 0, the payload length, the payload, zeros.
OutputReport MakeOutputReport(std::span<const std::uint8_t> payload);
// Output reports of 31 bytes (the last shorter) carrying the bytes in order.
std::vector<OutputReport> SplitIntoOutputReports(std::span<const std::uint8_t> bytes);
// send with MSG_NOSIGNAL, as the application's platform layer writes to a socket.
bool SendReport(int nFd, const OutputReport& report);
// One packet with descriptors attached (SCM_RIGHTS), as any process of the user may send.
bool SendWithDescriptors(int nFd, std::span<const std::uint8_t> bytes, std::span<const int> fds);

enum class ERead { Report, Timeout, EndOfFile, Error };
struct ReadResult {
    ERead eResult = ERead::Timeout;
    InputReport report{};
    int nError = 0;
};
ReadResult ReadReport(int nFd, std::chrono::milliseconds timeout);

// Reads input reports until nBytes payload bytes have come or nothing comes for the
// timeout; returns the payload so far. Each report read is appended to pvReports.
std::vector<std::uint8_t> ReadPayload(int nFd, std::size_t nBytes,
                                      std::chrono::milliseconds timeout,
                                      std::vector<InputReport>* pvReports = nullptr);

// Reads nCount input reports, fewer when none comes for the timeout.
std::vector<InputReport> ReadReports(int nFd, std::size_t nCount,
                                     std::chrono::milliseconds timeout);
// The reports' payloads, one after the other.
std::vector<std::uint8_t> JoinPayloads(std::span<const InputReport> reports);

// Reads raw bytes (from a pseudo-terminal) until nBytes have come or nothing comes for the
// timeout.
std::vector<std::uint8_t> ReadBytes(int nFd, std::size_t nBytes, std::chrono::milliseconds timeout);
void WriteAll(int nFd, std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> CountingBytes(std::size_t nCount, std::uint8_t nFirst = 0);

// The path of the socket a connected handle's bridge listens on.
std::string PeerPath(int nFd);
// How many descriptors the process has open.
std::size_t OpenDescriptorCount();
