/*
 * Walks the attached bridges through the library's first and next calls, closing each handle
 * before asking for the next, so at most one is open.
 */
#include "tests/dorvel/DorvelApi.h"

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
        // Past the last bridge the handle is null and the walk simply goes on, ending in null.
        if (hHandle != nullptr) {
            api.pfnClose(hHandle);
        }
        hHandle = api.pfnOpenNext(kVendor, kProduct, 0, 0, nNextFlag);
    }
    return hHandle;
}
