#pragma once

#include "dorvel/Dorvel.h"

#include <windows.h>

#include <cstdint>
#include <string>

// Dorvel.dll bound as the application binds it: the file beside the running executable,
// loaded with LoadLibraryW, its entry points (the six, and our GetHIDSerialNumber) looked
// up by plain name with GetProcAddress. Bound once and never unloaded; throws
// std::runtime_error when the library or one of its names is missing.
struct DorvelExports {
    HMODULE hModule = nullptr;
    decltype(&::OpenFirstHIDDevice) pfnOpenFirstHIDDevice = nullptr;
    decltype(&::OpenNextHIDDevice) pfnOpenNextHIDDevice = nullptr;
    decltype(&::CloseHIDDevice) pfnCloseHIDDevice = nullptr;
    decltype(&::SetFeature) pfnSetFeature = nullptr;
    decltype(&::GetFeature) pfnGetFeature = nullptr;
    decltype(&::HIDDeviceExist) pfnHIDDeviceExist = nullptr;
    decltype(&::GetHIDSerialNumber) pfnGetHIDSerialNumber = nullptr;
};
const DorvelExports& Dorvel();

// The full path of Dorvel.dll beside the running executable.
std::wstring DorvelPath();

inline constexpr std::int32_t kVendor = TAVRIN_BRIDGE_VENDOR_ID;
inline constexpr std::int32_t kProduct = TAVRIN_BRIDGE_PRODUCT_ID;
