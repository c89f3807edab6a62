/*
 * Cuts UART bytes into input reports for the derived class's SendInputReport(), and keeps the
 * reports that class records from the host. The record methods append under m_mutex and then wake
 * the waits on m_changed. The getters hand out copies made under the same mutex, so a test can go
 * through them while more arrive.
 */
#include "tests/kernel/KernelBridge.h"

#include "tests/kernel/ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <thread>

CKernelBridge::CKernelBridge(std::string strSerial) : m_strSerial(std::move(strSerial)) {}

CKernelBridge::~CKernelBridge() = default;

bool CKernelBridge::ReceiveOnUart(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // Only the last report can be partly filled: 100 bytes go out as payloads of 31, 31, 31
        // and 7. An empty span sends nothing and returns true.
        const std::size_t nPayload = std::min(kMaxInputPayload, bytes.size());
        std::array<std::uint8_t, kInputReportBytes> report{};
        report[0] = static_cast<std::uint8_t>(nPayload);
        std::ranges::copy(bytes.first(nPayload), report.begin() + 1);
        // Reports sent before the failing one are not taken back, so false can mean that part of
        // the bytes arrived.
        if (!SendInputReport(report)) {
            return false;
        }
        bytes = bytes.subspan(nPayload);
    }
    return true;
}

std::vector<ByteVector> CKernelBridge::OutputReports() const {
    const std::lock_guard lock(m_mutex);
    return m_vOutputReports;
}

std::vector<ByteVector> CKernelBridge::FeatureReports() const {
    const std::lock_guard lock(m_mutex);
    return m_vFeatureReports;
}

bool CKernelBridge::WaitForOutputReports(std::size_t nCount,
                                         std::chrono::milliseconds timeout) const {
    return WaitForCount(m_vOutputReports, nCount, timeout);
}

bool CKernelBridge::WaitForFeatureReports(std::size_t nCount,
                                          std::chrono::milliseconds timeout) const {
    return WaitForCount(m_vFeatureReports, nCount, timeout);
}

bool CKernelBridge::WaitForCount(const std::vector<ByteVector>& vReports, std::size_t nCount,
                                 std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // The condition is checked before the first sleep, so reports that are already there count.
    // nCount is the total since the bridge was made, not the number still to come.
    return m_changed.wait_for(lock, timeout, [&] { return vReports.size() >= nCount; });
}

void CKernelBridge::FindNode() {
    std::optional<HidrawNode> node = WaitForHidrawNode(m_strSerial, kAttachTimeout);
    if (!node) {
        throw std::runtime_error("no hidraw node appeared for the bridge " + m_strSerial);
    }
    m_node = std::move(*node);
}

bool CKernelBridge::WaitUntilNodeGone() const {
    const auto deadline = std::chrono::steady_clock::now() + kAttachTimeout;
    while (HasHidrawNode(m_strSerial)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void CKernelBridge::RecordOutputReport(std::span<const std::uint8_t> report) {
    {
        const std::lock_guard lock(m_mutex);
        m_vOutputReports.emplace_back(report.begin(), report.end());
    }
    // The lock is released first, so a woken waiter does not run straight into a held mutex.
    m_changed.notify_all();
}

void CKernelBridge::RecordFeatureReport(std::span<const std::uint8_t> report) {
    {
        const std::lock_guard lock(m_mutex);
        m_vFeatureReports.emplace_back(report.begin(), report.end());
    }
    m_changed.notify_all();
}
