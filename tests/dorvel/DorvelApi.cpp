#include "tests/dorvel/DorvelApi.h"

#include "tests/support/TempDir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

template <typename T> void Bind(void* pLibrary, const char* pszName, T& pfn) {
    void* pSymbol = ::dlsym(pLibrary, pszName);
    if (pSymbol == nullptr) {
        throw std::runtime_error(std::string("libDorvel.so lacks ") + pszName);
    }
    pfn = reinterpret_cast<T>(pSymbol);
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

int RefreshWalk(std::int32_t nFirstFlag, std::int32_t nNextFlag) {
    const DorvelApi& api = Dorvel();
    void* hHandle = api.pfnOpenFirst(kVendor, kProduct, 0, 0, nFirstFlag);
    int nCount = 0;
    while (hHandle != nullptr) {
        api.pfnClose(hHandle);
        ++nCount;
        hHandle = api.pfnOpenNext(kVendor, kProduct, 0, 0, nNextFlag);
    }
    return nCount;
}

void* OpenBridgeAt(int nPosition, std::int32_t nFirstFlag, std::int32_t nNextFlag) {
    const DorvelApi& api = Dorvel();
    void* hHandle = api.pfnOpenFirst(kVendor, kProduct, 0, 0, nFirstFlag);
    for (int i = 0; i < nPosition; ++i) {
        if (hHandle != nullptr) {
            api.pfnClose(hHandle);
        }
        hHandle = api.pfnOpenNext(kVendor, kProduct, 0, 0, nNextFlag);
    }
    return hHandle;
}
