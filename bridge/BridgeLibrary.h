#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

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
// Ours only: the maker's library lacks it. UTF-8 with a NUL; the length without it, 0 when
// unknown or too long for size.
using PFN_GetHIDSerialNumber = std::int32_t (*)(HANDLE handle, char* buffer, std::int32_t size);

// The bridge's USB identifiers, fixed at build time.
inline constexpr std::int32_t g_nBridgeVendorId = TAVRIN_BRIDGE_VENDOR_ID;
inline constexpr std::int32_t g_nBridgeProductId = TAVRIN_BRIDGE_PRODUCT_ID;

// The six entry points of a bound library, and the optional seventh (null when the library
// lacks it).
struct BridgeEntryPoints {
    PFN_OpenFirstHIDDevice pfnOpenFirstHIDDevice = nullptr;
    PFN_OpenNextHIDDevice pfnOpenNextHIDDevice = nullptr;
    PFN_CloseHIDDevice pfnCloseHIDDevice = nullptr;
    PFN_SetFeature pfnSetFeature = nullptr;
    PFN_GetFeature pfnGetFeature = nullptr;
    PFN_HIDDeviceExist pfnHIDDeviceExist = nullptr;
    PFN_GetHIDSerialNumber pfnGetHIDSerialNumber = nullptr;
};

// How a binding ended; each failure has its own message in the string table.
enum class BridgeBinding {
    Bound,
    NoLibrary,       // the file is missing or cannot be loaded
    MissingFunction, // it lacks one of the six entry points
};

// The companion library, loaded from one exact path and bound by name. Nothing calls an
// entry point until all six are bound. GetHIDSerialNumber is bound when it is there; a
// library without it (the maker's) works all the same, with bridges known by position
// only. A loaded library stays loaded until the process ends, as handles from it may
// outlive this object.
class CBridgeLibrary {
public:
    CBridgeLibrary() = default;
    CBridgeLibrary(const CBridgeLibrary&) = delete;
    CBridgeLibrary& operator=(const CBridgeLibrary&) = delete;

    BridgeBinding Bind(std::u16string_view path);
    bool IsBound() const { return m_bBound; }
    // Only once bound.
    const BridgeEntryPoints& EntryPoints() const { return m_entryPoints; }

    // The library's walk over the bridges with the build's identifiers. Null when no
    // bridge is left; null without a call when the library is not bound.
    HANDLE OpenFirst(std::int32_t nFlag) const;
    HANDLE OpenNext(std::int32_t nFlag) const;
    void Close(HANDLE hDevice) const;
    // Sends a feature report; false when the bridge refused it.
    bool SetFeature(HANDLE hDevice, const std::uint8_t* pReport, std::size_t nLength) const;
    // Whether the library tells serial numbers at all.
    bool TellsSerialNumbers() const {
        return m_bBound && m_entryPoints.pfnGetHIDSerialNumber != nullptr;
    }
    // The serial number of the bridge of an open handle; empty when the library does not
    // tell it or the bridge has none.
    std::string SerialNumber(HANDLE hDevice) const;

private:
    HMODULE m_hModule = nullptr;
    BridgeEntryPoints m_entryPoints;
    bool m_bBound = false;
};

// The full path of fileName in the folder of the module's file.
std::u16string MakeModulePath(HMODULE hModule, std::u16string fileName);

// The companion library's file name, looked for beside the executable and nowhere else:
// Dorvel.dll on Windows, libDorvel.so on Linux.
inline constexpr char16_t kBridgeLibraryName[] = TAVRIN_BRIDGE_LIBRARY_FILE;
