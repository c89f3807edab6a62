#pragma once

#include "bridge/BridgeLibrary.h"

#include <cstdint>

// libDorvel.so bound as the application binds it: the file beside the running executable,
// loaded with dlopen(RTLD_NOW | RTLD_LOCAL), its six entry points looked up by name into
// the application's own pointer types. Loaded once and never unloaded.
struct DorvelApi {
    PFN_OpenFirstHIDDevice pfnOpenFirst = nullptr;
    PFN_OpenNextHIDDevice pfnOpenNext = nullptr;
    PFN_CloseHIDDevice pfnClose = nullptr;
    PFN_SetFeature pfnSetFeature = nullptr;
    PFN_GetFeature pfnGetFeature = nullptr;
    PFN_HIDDeviceExist pfnExist = nullptr;
};

// Throws std::runtime_error when the library or one of its names is missing.
const DorvelApi& Dorvel();

inline constexpr std::int32_t kVendor = TAVRIN_BRIDGE_VENDOR_ID;
inline constexpr std::int32_t kProduct = TAVRIN_BRIDGE_PRODUCT_ID;
