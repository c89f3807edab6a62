// A companion library that opens HID devices as a maker's library may: with CreateFileW
// and nothing more, so the class driver keeps its default of input reports for each
// handle. Whatever identifiers it is asked for, it opens Wine's own HID mouse (vendor
// 845E, product 0001), the one HID device every Wine prefix has.
#include "dorvel/win32/HidBridges.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#define EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr std::uint32_t kWineVendor = 0x845E;
constexpr std::uint32_t kWineMouse = 0x0001;

} // namespace

EXPORT void* OpenFirstHIDDevice(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t) {
    const std::vector<std::wstring> vPaths = FindHidBridges(kWineVendor, kWineMouse);
    if (vPaths.empty()) {
        return nullptr;
    }
    const HANDLE hDevice = ::CreateFileW(vPaths.front().c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OVERLAPPED, nullptr);
    return hDevice == INVALID_HANDLE_VALUE ? nullptr : hDevice;
}
EXPORT void* OpenNextHIDDevice(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) {
    return nullptr;
}
EXPORT std::int32_t CloseHIDDevice(void* hDevice) {
    return ::CloseHandle(hDevice) ? 1 : 0;
}
EXPORT std::int32_t SetFeature(void*, const std::uint8_t*, std::int32_t) {
    return 0;
}
EXPORT std::int32_t GetFeature(void*, std::uint8_t*, std::int32_t) {
    return 0;
}
EXPORT std::int32_t HIDDeviceExist(std::int32_t, std::int32_t) {
    return 1;
}
