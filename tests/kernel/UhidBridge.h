#pragma once

#include "tests/kernel/KernelBridge.h"
#include "tests/kernel/ReportDescriptor.h"

#include "platform/posix/UniqueFd.h"

#include <array>
#include <mutex>
#include <thread>

struct uhid_event;

// A bridge made with uhid: the HID device lives in this process, and the kernel's HID
// core and hidraw sit between it and the handles, as for a device on any transport.
class CUhidBridge final : public CKernelBridge {
public:
    // Throws std::runtime_error when the device cannot be made or shows no node.
    explicit CUhidBridge(const std::string& strSerial);
    ~CUhidBridge() override;

    void Unplug() override;

    // How often the kernel has opened the device (its first hidraw handle opened) and
    // closed it (its last one closed), counting every event queued before the call.
    struct OpenCounts {
        int nOpens = 0;
        int nCloses = 0;
    };
    OpenCounts CountOpens();

protected:
    bool SendInputReport(std::span<const std::uint8_t> report) override;

private:
    // Runs on the bridge's own thread. A GET_REPORT or SET_REPORT must be answered from
    // a thread that is not itself waiting on the kernel, or the caller's ioctl waits.
    void Run();
    // Called with m_serveMutex held: handles every event queued now.
    void ServeQueuedEvents();
    void HandleEvent(const uhid_event& event);
    bool WriteEvent(const uhid_event& event);
    void Destroy();

    CUniqueFd m_fdUhid;
    CUniqueFd m_fdStop;
    std::mutex m_serveMutex;
    OpenCounts m_counts;
    std::array<std::uint8_t, kFeatureReportBytes> m_aFeature{}; // what GET_REPORT gives
    bool m_bDestroyed = false;
    std::thread m_thread;
};
