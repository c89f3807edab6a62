#include "bridge/BridgeLibrary.h"

#include "platform/MessageBox.h"
#include "platform/Module.h"

HMODULE g_hBridgeLib = nullptr;
PFN_OpenFirstHIDDevice g_pfnOpenFirstHIDDevice = nullptr;
PFN_OpenNextHIDDevice g_pfnOpenNextHIDDevice = nullptr;
PFN_CloseHIDDevice g_pfnCloseHIDDevice = nullptr;
PFN_SetFeature g_pfnSetFeature = nullptr;
PFN_GetFeature g_pfnGetFeature = nullptr;
PFN_HIDDeviceExist g_pfnHIDDeviceExist = nullptr;

const std::int32_t g_nBridgeVendorId = TAVRIN_BRIDGE_VENDOR_ID;
const std::int32_t g_nBridgeProductId = TAVRIN_BRIDGE_PRODUCT_ID;

namespace {
constexpr char16_t kBridgeLibraryName[] = u"libDorvel.so";

template <class Pfn> Pfn Lookup(const char* name) {
    return reinterpret_cast<Pfn>(GetProcAddress(g_hBridgeLib, name));
}
} // namespace

std::u16string MakeModulePath(HMODULE hModule, std::u16string fileName) {
    std::u16string path = GetModuleFileName(hModule);
    const std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string::npos) {
        return fileName;
    }
    path.resize(slash + 1);
    return path + fileName;
}

BOOL BindBridgeLibrary() {
    // Beside the executable and nowhere else.
    const std::u16string path = MakeModulePath(AfxGetInstanceHandle(), kBridgeLibraryName);
    g_hBridgeLib = LoadLibrary(path);
    if (g_hBridgeLib == nullptr) {
        AfxMessageBox(u"Failed to load dll!", MB_OK, 0);
        return FALSE;
    }
    g_pfnOpenFirstHIDDevice = Lookup<PFN_OpenFirstHIDDevice>("OpenFirstHIDDevice");
    g_pfnOpenNextHIDDevice = Lookup<PFN_OpenNextHIDDevice>("OpenNextHIDDevice");
    g_pfnCloseHIDDevice = Lookup<PFN_CloseHIDDevice>("CloseHIDDevice");
    g_pfnSetFeature = Lookup<PFN_SetFeature>("SetFeature");
    g_pfnGetFeature = Lookup<PFN_GetFeature>("GetFeature");
    g_pfnHIDDeviceExist = Lookup<PFN_HIDDeviceExist>("HIDDeviceExist");
    if (!IsBridgeLibraryBound()) {
        AfxMessageBox(u"Failed to get DLL function!", MB_OK, 0);
        return FALSE;
    }
    return TRUE;
}

bool IsBridgeLibraryBound() {
    return g_pfnOpenFirstHIDDevice != nullptr && g_pfnOpenNextHIDDevice != nullptr &&
           g_pfnCloseHIDDevice != nullptr && g_pfnSetFeature != nullptr &&
           g_pfnGetFeature != nullptr && g_pfnHIDDeviceExist != nullptr;
}
