/*
 * Loads the companion library, looks up its entry points by name and wraps them in calls that do
 * nothing until the six required ones are found. Bind has to come first: it fills the table of
 * pointers and sets m_bBound, which the wrappers test before they go through a pointer. A handle
 * from OpenFirst or OpenNext is given back through Close. MakeModulePath stands apart and builds
 * the path of a file beside a module.
 */
#include "bridge/BridgeLibrary.h"

#include "platform/Module.h"

#include <array>

namespace {

// Room for the longest serial number either system gives: a USB string descriptor's 126
// UTF-16 units, at up to three bytes each in UTF-8, and the NUL.
constexpr std::size_t kSerialNumberBuffer = 126 * 3 + 1;

// The cast takes its type from the field passed in, so only the name is matched: a signature that
// differs from the library's own goes unnoticed here.
template <class Pfn> void Lookup(HMODULE hModule, const char* name, Pfn& pfn) {
    pfn = reinterpret_cast<Pfn>(GetModuleProc(hModule, name));
}

} // namespace

BridgeBinding CBridgeLibrary::Bind(std::u16string_view path) {
    m_hModule = LoadModule(path);
    if (m_hModule == nullptr) {
        return BridgeBinding::NoLibrary;
    }
    BridgeEntryPoints& e = m_entryPoints;
    Lookup(m_hModule, "OpenFirstHIDDevice", e.pfnOpenFirstHIDDevice);
    Lookup(m_hModule, "OpenNextHIDDevice", e.pfnOpenNextHIDDevice);
    Lookup(m_hModule, "CloseHIDDevice", e.pfnCloseHIDDevice);
    Lookup(m_hModule, "SetFeature", e.pfnSetFeature);
    Lookup(m_hModule, "GetFeature", e.pfnGetFeature);
    Lookup(m_hModule, "HIDDeviceExist", e.pfnHIDDeviceExist);
    Lookup(m_hModule, "GetHIDSerialNumber", e.pfnGetHIDSerialNumber);
    // pfnGetHIDSerialNumber is left out of this test, so a library without it still binds and
    // TellsSerialNumbers gives false.
    m_bBound = e.pfnOpenFirstHIDDevice != nullptr && e.pfnOpenNextHIDDevice != nullptr &&
               e.pfnCloseHIDDevice != nullptr && e.pfnSetFeature != nullptr &&
               e.pfnGetFeature != nullptr && e.pfnHIDDeviceExist != nullptr;
    // After MissingFunction the pointers that were found stay in the table; m_bBound is what keeps
    // the wrappers from calling them.
    return m_bBound ? BridgeBinding::Bound : BridgeBinding::MissingFunction;
}

HANDLE CBridgeLibrary::OpenFirst(std::int32_t nFlag) const {
    return m_bBound ? m_entryPoints.pfnOpenFirstHIDDevice(g_nBridgeVendorId, g_nBridgeProductId, 0,
                                                          0, nFlag)
                    : nullptr;
}

HANDLE CBridgeLibrary::OpenNext(std::int32_t nFlag) const {
    return m_bBound ? m_entryPoints.pfnOpenNextHIDDevice(g_nBridgeVendorId, g_nBridgeProductId, 0,
                                                         0, nFlag)
                    : nullptr;
}

void CBridgeLibrary::Close(HANDLE hDevice) const {
    if (m_bBound && hDevice != nullptr) {
        m_entryPoints.pfnCloseHIDDevice(hDevice);
    }
}

bool CBridgeLibrary::SetFeature(HANDLE hDevice, const std::uint8_t* pReport,
                                std::size_t nLength) const {
    return m_bBound &&
           m_entryPoints.pfnSetFeature(hDevice, pReport, static_cast<std::int32_t>(nLength)) != 0;
}

std::string CBridgeLibrary::SerialNumber(HANDLE hDevice) const {
    if (!TellsSerialNumbers() || hDevice == nullptr) {
        return {};
    }
    std::array<char, kSerialNumberBuffer> szSerial{};
    const std::int32_t nLength = m_entryPoints.pfnGetHIDSerialNumber(
        hDevice, szSerial.data(), static_cast<std::int32_t>(szSerial.size()));
    // A length the buffer cannot hold is no answer.
    if (nLength <= 0 || static_cast<std::size_t>(nLength) >= szSerial.size()) {
        return {};
    }
    // With the buffer of 379 bytes, a length of 378 is the longest taken, which leaves a byte for
    // the NUL.
    return std::string(szSerial.data(), static_cast<std::size_t>(nLength));
}

std::u16string MakeModulePath(HMODULE hModule, std::u16string fileName) {
    std::u16string path = GetModulePath(hModule);
    const std::size_t slash = path.find_last_of(ModulePathSeparators());
    if (slash == std::u16string::npos) {
        return fileName;
    }
    // Keeps the separator itself: where '/' separates, "/opt/a/b" has its last one at 6 and is cut
    // to the 7 characters "/opt/a/".
    path.resize(slash + 1);
    return path + fileName;
}
