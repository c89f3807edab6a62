#pragma once

#include "bridge/BridgeLibrary.h"

#include <cstdint>

// libDorvel.so bound as the application binds it: the file beside the running executable,
// its six entry points looked up by name. Bound once and never unloaded; throws
// std::runtime_error when the library or one of its names is missing.
const CBridgeLibrary& DorvelLibrary();
// Its entry points, for tests that call them with arguments of their own.
const BridgeEntryPoints& Dorvel();

inline constexpr std::int32_t kVendor = g_nBridgeVendorId;
inline constexpr std::int32_t kProduct = g_nBridgeProductId;
