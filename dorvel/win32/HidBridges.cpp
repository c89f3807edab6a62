#include "dorvel/win32/HidBridges.h"

#include "dorvel/win32/WinText.h"
#include "platform/InputBuffers.h"

#include <windows.h>

#include <setupapi.h>

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>

// After hidsdi.h, which brings the types it uses.
#include <hidpi.h>
}

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct DevInfoCloser {
    void operator()(HDEVINFO hSet) const { ::SetupDiDestroyDeviceInfoList(hSet); }
};

// Asks twice: the first call is expected to fail and only reports the size needed, the second
// fills the buffer. The size is rounded up to whole 64-bit elements, so 150 bytes take (150 + 7) /
// 8 = 19 elements, or 152 bytes.
std::optional<std::wstring> InterfacePath(HDEVINFO hSet, SP_DEVICE_INTERFACE_DATA& data) {
    DWORD nNeeded = 0;
    ::SetupDiGetDeviceInterfaceDetailW(hSet, &data, nullptr, 0, &nNeeded, nullptr);
    if (nNeeded < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        return std::nullopt;
    }
    // The structure ends in a path of variable length; its buffer is aligned for it.
    std::vector<std::uint64_t> vBuffer((nNeeded + sizeof(std::uint64_t) - 1) /
                                       sizeof(std::uint64_t));
    auto* pDetail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(vBuffer.data());
    // This is the size of the fixed structure, not of the buffer; with another value the call
    // fails.
    pDetail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!::SetupDiGetDeviceInterfaceDetailW(hSet, &data, pDetail, nNeeded, nullptr, nullptr)) {
        return std::nullopt;
    }
    return std::wstring(pDetail->DevicePath);
}

bool HasIds(const std::wstring& strPath, std::uint32_t nVendor, std::uint32_t nProduct) {
    // No access is needed to read the attributes, so a device that another program holds
    // exclusively (a keyboard, say) is still recognised.
    const CUniqueHandle hDevice(::CreateFileW(strPath.c_str(), 0,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    // Size must be set before the call. The identifiers in the structure have 16 bits, so a wanted
    // value above 0xFFFF matches no device.
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    return hDevice.IsValid() && ::HidD_GetAttributes(hDevice.Get(), &attributes) &&
           attributes.VendorID == nVendor && attributes.ProductID == nProduct;
}

// The device's feature report length (with its identifier byte), 0 when unknown.
std::size_t FeatureReportLength(HANDLE hDevice) {
    PHIDP_PREPARSED_DATA pPreparsed = nullptr;
    if (!::HidD_GetPreparsedData(hDevice, &pPreparsed)) {
        return 0;
    }
    HIDP_CAPS caps{};
    // The result is kept in a flag so that the preparsed data is freed whether or not the call
    // succeeded.
    const bool bCaps = ::HidP_GetCaps(pPreparsed, &caps) == HIDP_STATUS_SUCCESS;
    ::HidD_FreePreparsedData(pPreparsed);
    return bCaps ? caps.FeatureReportByteLength : 0;
}

} // namespace

std::vector<std::wstring> FindHidBridges(std::uint32_t nVendor, std::uint32_t nProduct) {
    GUID hidGuid{};
    ::HidD_GetHidGuid(&hidGuid);
    const HDEVINFO hSet =
        ::SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // The set is handed to pSet only after this test, as the failure value is not null and would
    // be passed to the deleter.
    if (hSet == INVALID_HANDLE_VALUE) {
        return {};
    }
    const std::unique_ptr<void, DevInfoCloser> pSet(hSet);
    std::vector<std::wstring> vPaths;
    SP_DEVICE_INTERFACE_DATA data{};
    // The enumeration fails at once unless cbSize is set.
    data.cbSize = sizeof(data);
    for (DWORD nIndex = 0; ::SetupDiEnumDeviceInterfaces(hSet, nullptr, &hidGuid, nIndex, &data);
         ++nIndex) {
        std::optional<std::wstring> strPath = InterfacePath(hSet, data);
        // A device that gives no path or cannot be opened is skipped, and the search goes on.
        if (strPath && HasIds(*strPath, nVendor, nProduct)) {
            vPaths.push_back(std::move(*strPath));
        }
    }
    // Sorting by path makes the order independent of the enumeration's.
    std::ranges::sort(vPaths);
    return vPaths;
}

CUniqueHandle OpenHidBridge(const std::wstring& strPath) {
    CUniqueHandle hDevice(::CreateFileW(strPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED, nullptr));
    if (hDevice.IsValid()) {
        RaiseInputBuffers(hDevice.Get());
    }
    return hDevice;
}

bool HidSetFeature(HANDLE hDevice, std::span<const std::uint8_t> report) {
    if (report.empty() || report.size() > MAXDWORD) {
        return false;
    }
    std::vector<std::uint8_t> vBuffer(report.begin(), report.end());
    // Windows expects a buffer of the device's full feature report length, so a shorter report is
    // padded with zeros: 9 bytes for a device with a length of 65 are sent as 65. A longer report
    // is not cut, and with an unknown length (0) the report keeps its own size.
    vBuffer.resize(std::max(vBuffer.size(), FeatureReportLength(hDevice)), 0);
    return ::HidD_SetFeature(hDevice, vBuffer.data(), static_cast<ULONG>(vBuffer.size())) != FALSE;
}

std::size_t HidGetFeature(HANDLE hDevice, std::span<std::uint8_t> report) {
    if (report.empty() || report.size() > MAXDWORD) {
        return 0;
    }
    std::vector<std::uint8_t> vBuffer(std::max(report.size(), FeatureReportLength(hDevice)), 0);
    // The first byte tells the device which report is wanted, so the caller must set it before the
    // call.
    vBuffer[0] = report[0];
    if (!::HidD_GetFeature(hDevice, vBuffer.data(), static_cast<ULONG>(vBuffer.size()))) {
        return 0;
    }
    // The buffer is at least as long as report, so success returns report.size(), whatever number
    // of bytes the device filled in. A caller with 9 bytes gets the first 9 of a 65-byte report.
    const std::size_t nCopied = std::min(report.size(), vBuffer.size());
    std::copy_n(vBuffer.begin(), nCopied, report.begin());
    return nCopied;
}

std::string HidSerialNumber(HANDLE hDevice) {
    // A USB string descriptor holds at most 126 UTF-16 units; one more keeps a NUL after
    // the longest, which the function does not promise to write when the text fills the
    // buffer.
    std::array<wchar_t, 127> szSerial{};
    if (!::HidD_GetSerialNumberString(
            hDevice, szSerial.data(),
            static_cast<ULONG>((szSerial.size() - 1) * sizeof(wchar_t)))) {
        return {};
    }
    return Narrow(std::wstring_view(szSerial.data()));
}
