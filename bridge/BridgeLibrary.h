#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// The companion library's entry points, bound by name at run time. Integer arguments are
// 32-bit; handles and addresses are pointer-sized.
using PFN_OpenFirstHIDDevice = HANDLE (*)(std::int32_t vendorId, std::int32_t productId,
                                          std::int32_t, std::int32_t, std::int32_t flag);
using PFN_OpenNextHIDDevice = HANDLE (*)(std::int32_t vendorId, std::int32_t productId,
                                         std::int32_t, std::int32_t, std::int32_t flag);
using PFN_CloseHIDDevice = std::int32_t (*)(HANDLE handle);
using PFN_SetFeature = std::int32_t (*)(HANDLE handle, const std::uint8_t* report,
                                        std::int32_t length);
using PFN_GetFeature = std::int32_t (*)(HANDLE handle, std::uint8_t* report, std::int32_t length);
using PFN_HIDDeviceExist = std::int32_t (*)(std::int32_t vendorId, std::int32_t productId);

extern HMODULE g_hBridgeLib;
extern PFN_OpenFirstHIDDevice g_pfnOpenFirstHIDDevice;
extern PFN_OpenNextHIDDevice g_pfnOpenNextHIDDevice;
extern PFN_CloseHIDDevice g_pfnCloseHIDDevice;
extern PFN_SetFeature g_pfnSetFeature;
extern PFN_GetFeature g_pfnGetFeature;
extern PFN_HIDDeviceExist g_pfnHIDDeviceExist;

// The bridge's USB identifiers, fixed at build time.
extern const std::int32_t g_nBridgeVendorId;
extern const std::int32_t g_nBridgeProductId;

// The full path of fileName in the folder of the module's file.
std::u16string MakeModulePath(HMODULE hModule, std::u16string fileName);

// Loads the library beside the executable and binds its six entry points. Returns TRUE
// when all six are bound, FALSE after showing the failure's message.
BOOL BindBridgeLibrary();

// All six entry points are bound; nothing calls one otherwise.
bool IsBridgeLibraryBound();
