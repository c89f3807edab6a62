#pragma once

#include <array>
#include <set>
#include <string>

// The names the companion library beside the test program exports, as each system's
// loader sees them: the dynamic symbols of libDorvel.so (posix/LibraryExports.cpp), the
// export directory of Dorvel.dll (win32/LibraryExports.cpp).
std::set<std::string> LibraryExports();

// The names the application looks up, in its order: the maker's six, then our own.
inline constexpr std::array<const char*, 7> kEntryPoints{
    "OpenFirstHIDDevice", "OpenNextHIDDevice", "CloseHIDDevice",    "SetFeature",
    "GetFeature",         "HIDDeviceExist",    "GetHIDSerialNumber"};
