#pragma once

#include "dorvel/Dorvel.h"

#include <cstdint>

// libDorvel.so as the application uses it: loaded with dlopen from the running
// executable's folder, its entry points bound by name. Loaded once, never unloaded.
struct DorvelApi {
    decltype(&OpenFirstHIDDevice) pfnOpenFirst = nullptr;
    decltype(&OpenNextHIDDevice) pfnOpenNext = nullptr;
    decltype(&CloseHIDDevice) pfnClose = nullptr;
    decltype(&SetFeature) pfnSetFeature = nullptr;
    decltype(&GetFeature) pfnGetFeature = nullptr;
    decltype(&HIDDeviceExist) pfnExist = nullptr;
};

// Fails the calling test (fatally) when the library or one of its names is missing.
const DorvelApi& Dorvel();

inline constexpr std::int32_t kVendor = TAVRIN_BRIDGE_VENDOR_ID;
inline constexpr std::int32_t kProduct = TAVRIN_BRIDGE_PRODUCT_ID;

// The handle's descriptor, as the application's platform layer takes it.
inline int HandleFd(void* hHandle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(hHandle));
}

// The two open walks the application makes: the device list's refresh (opens and closes
// every bridge; returns how many there were) and the start's walk to position n.
int RefreshWalk(std::int32_t nFirstFlag = 1, std::int32_t nNextFlag = 1);
void* OpenBridgeAt(int nPosition, std::int32_t nFirstFlag, std::int32_t nNextFlag = 1);
