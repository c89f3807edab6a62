#pragma once

#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

// The uhid bridges of the guest, made and watched by uhid-bridges, a Linux program beside
// Wine, over its line of requests on 127.0.0.1. Each bridge is known by the index of its
// plugging; they go when the object does. Every request that the program refuses throws
// std::runtime_error.
class CGuestBridges {
public:
    CGuestBridges();
    ~CGuestBridges();
    CGuestBridges(const CGuestBridges&) = delete;
    CGuestBridges& operator=(const CGuestBridges&) = delete;

    // Attaches a new bridge; its index. Its serial number is Serial(index).
    std::size_t Plug();
    const std::string& Serial(std::size_t nIndex) const { return m_vSerials.at(nIndex); }
    std::size_t Count() const { return m_vSerials.size(); }

    // Sends the bytes to the host as input reports of up to 31 bytes each.
    void ReceiveOnUart(std::size_t nIndex, const ByteVector& vBytes);
    // Each report as the device got it, waiting up to the timeout for nCount of them.
    std::vector<ByteVector> OutputReports(std::size_t nIndex, std::size_t nCount,
                                          std::chrono::milliseconds timeout);
    std::vector<ByteVector> FeatureReports(std::size_t nIndex, std::size_t nCount,
                                           std::chrono::milliseconds timeout);
    struct OpenCounts {
        int nOpens = 0;
        int nCloses = 0;
    };
    // How often the kernel has opened the device (its first handle) and closed it.
    OpenCounts CountOpens(std::size_t nIndex);
    // Detaches it; returns once the kernel has removed its node.
    void Unplug(std::size_t nIndex);

private:
    // The words of the answer after its "ok".
    std::vector<std::string> Request(const std::string& strLine);

    bool m_bStarted = false;
    SOCKET m_socket = INVALID_SOCKET;
    std::string m_strBuffer;
    std::vector<std::string> m_vSerials;
};

// The port uhid-bridges serves on, in the guest's environment as TAVRIN_UHID_BRIDGES.
std::string UhidBridgesPort();
