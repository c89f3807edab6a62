#pragma once

#include "tests/kernel/HidrawNode.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

// The firmware's side of one bridge, attached to the guest's kernel. As the virtual
// bridge does, it turns the bytes it is given to receive on its UART into input reports,
// and it keeps what the host sends it: each output report and each feature report as
// the device got them, that is without the report identifier hidraw puts in front.
class CKernelBridge {
public:
    CKernelBridge(const CKernelBridge&) = delete;
    CKernelBridge& operator=(const CKernelBridge&) = delete;
    virtual ~CKernelBridge();

    const std::string& Serial() const { return m_strSerial; }
    const HidrawNode& Node() const { return m_node; }

    // Sends the bytes to the host as input reports of up to 31 bytes each: byte 0 the
    // payload length, then the payload, zeros after it. False when the host did not take
    // a report in time (over USB it polls only while a handle is open).
    bool ReceiveOnUart(std::span<const std::uint8_t> bytes);

    // Detaches the device as pulling its plug does, and returns once the kernel has
    // removed its hidraw node. Nothing is recorded after it. Idempotent.
    virtual void Unplug() = 0;

    std::vector<ByteVector> OutputReports() const;
    std::vector<ByteVector> FeatureReports() const;
    // False when fewer have come within the timeout.
    bool WaitForOutputReports(std::size_t nCount, std::chrono::milliseconds timeout) const;
    bool WaitForFeatureReports(std::size_t nCount, std::chrono::milliseconds timeout) const;

protected:
    explicit CKernelBridge(std::string strSerial);

    // For the constructor of a kind of bridge, once its device is attached: waits for
    // its node; throws std::runtime_error when none shows.
    void FindNode();
    // For Unplug(): waits until sysfs no longer lists the node; false when it stays.
    bool WaitUntilNodeGone() const;

    virtual bool SendInputReport(std::span<const std::uint8_t> report) = 0;
    void RecordOutputReport(std::span<const std::uint8_t> report);
    void RecordFeatureReport(std::span<const std::uint8_t> report);

private:
    bool WaitForCount(const std::vector<ByteVector>& vReports, std::size_t nCount,
                      std::chrono::milliseconds timeout) const;

    std::string m_strSerial;
    HidrawNode m_node;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<ByteVector> m_vOutputReports;
    std::vector<ByteVector> m_vFeatureReports;
};

// How long the guest's kernel may take to attach or detach a device. Under software
// emulation a USB gadget takes about a third of a second to enumerate.
inline constexpr std::chrono::milliseconds kAttachTimeout{10000};
