#include "tests/support/DorvelApi.h"

#include "tests/support/TempDir.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace {

template <typename Pfn> void Bind(void* pLibrary, const char* pszName, Pfn& pfn) {
    void* pSymbol = ::dlsym(pLibrary, pszName);
    if (pSymbol == nullptr) {
        throw std::runtime_error(std::string("libDorvel.so lacks ") + pszName);
    }
    pfn = reinterpret_cast<Pfn>(pSymbol);
}

DorvelApi Load() {
    const std::string strPath = BinDir() + "/libDorvel.so";
    void* pLibrary = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr) {
        throw std::runtime_error("cannot load " + strPath + ": " + ::dlerror());
    }
    DorvelApi api;
    Bind(pLibrary, "OpenFirstHIDDevice", api.pfnOpenFirst);
    Bind(pLibrary, "OpenNextHIDDevice", api.pfnOpenNext);
    Bind(pLibrary, "CloseHIDDevice", api.pfnClose);
    Bind(pLibrary, "SetFeature", api.pfnSetFeature);
    Bind(pLibrary, "GetFeature", api.pfnGetFeature);
    Bind(pLibrary, "HIDDeviceExist", api.pfnExist);
    return api;
}

} // namespace

const DorvelApi& Dorvel() {
    static const DorvelApi api = Load();
    return api;
}
