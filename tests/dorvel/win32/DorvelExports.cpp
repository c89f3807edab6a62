/*
 * Loads Dorvel.dll by its full path and fills a table of typed function pointers, which every
 * caller of Dorvel() then shares. A failed load or lookup throws, so no caller sees a table with a
 * null entry.
 */
#include "tests/dorvel/win32/DorvelExports.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// GetProcAddress gives a generic pointer; each name is cast to its declared type.
template <typename Function> void Bind(HMODULE hModule, const char* pszName, Function& pfn) {
    // Function is deduced from the field being filled, so the type comes from the header and is
    // not checked against the library. The step through void* avoids compiler warnings about
    // casting between unlike function types.
    pfn = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
    if (pfn == nullptr) {
        throw std::runtime_error(std::string("Dorvel.dll lacks ") + pszName);
    }
}

DorvelExports BindBesideTheProgram() {
    DorvelExports exports;
    exports.hModule = ::LoadLibraryW(DorvelPath().c_str());
    if (exports.hModule == nullptr) {
        throw std::runtime_error("cannot load Dorvel.dll: error " +
                                 std::to_string(::GetLastError()));
    }
    Bind(exports.hModule, "OpenFirstHIDDevice", exports.pfnOpenFirstHIDDevice);
    Bind(exports.hModule, "OpenNextHIDDevice", exports.pfnOpenNextHIDDevice);
    Bind(exports.hModule, "CloseHIDDevice", exports.pfnCloseHIDDevice);
    Bind(exports.hModule, "SetFeature", exports.pfnSetFeature);
    Bind(exports.hModule, "GetFeature", exports.pfnGetFeature);
    Bind(exports.hModule, "HIDDeviceExist", exports.pfnHIDDeviceExist);
    Bind(exports.hModule, "GetHIDSerialNumber", exports.pfnGetHIDSerialNumber);
    return exports;
}

} // namespace

std::wstring DorvelPath() {
    return (std::filesystem::path(BinDir()) / "Dorvel.dll").wstring();
}

const DorvelExports& Dorvel() {
    // Initialised on the first call, even if several threads arrive at once. If binding throws,
    // the static stays uninitialised and the next call tries again.
    static const DorvelExports exports = BindBesideTheProgram();
    return exports;
}
