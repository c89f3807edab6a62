#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// The handles a test opened through the companion library, whichever system's binding Api
// is (its pfn entry points), so that the fixture closes those still open at its end before
// it unplugs the bridges.
template <class Api> class CTrackedHandles {
public:
    CTrackedHandles(const Api& api, std::int32_t nVendor, std::int32_t nProduct)
        : m_api(api), m_nVendor(nVendor), m_nProduct(nProduct) {}
    CTrackedHandles(const CTrackedHandles&) = delete;
    CTrackedHandles& operator=(const CTrackedHandles&) = delete;

    void* Track(void* hHandle) {
        if (hHandle != nullptr) {
            m_vHandles.push_back(hHandle);
        }
        return hHandle;
    }

    // CloseHIDDevice, and the handle is no longer the fixture's to close.
    std::int32_t Close(void* hHandle) {
        std::erase(m_vHandles, hHandle);
        return m_api.pfnCloseHIDDevice(hHandle);
    }

    // The start's walk: OpenFirstHIDDevice with nFirstFlag, then n times a close of the
    // handle held and OpenNextHIDDevice with flag 1. The handle is tracked.
    void* OpenAt(int nPosition, std::int32_t nFirstFlag) {
        void* hHandle = m_api.pfnOpenFirstHIDDevice(m_nVendor, m_nProduct, 0, 0, nFirstFlag);
        for (int i = 0; i < nPosition; ++i) {
            if (hHandle != nullptr) {
                m_api.pfnCloseHIDDevice(hHandle);
            }
            hHandle = m_api.pfnOpenNextHIDDevice(m_nVendor, m_nProduct, 0, 0, 1);
        }
        return Track(hHandle);
    }

    // Closes every handle still tracked.
    void CloseAll() {
        for (void* hHandle : m_vHandles) {
            m_api.pfnCloseHIDDevice(hHandle);
        }
        m_vHandles.clear();
    }

private:
    const Api& m_api;
    const std::int32_t m_nVendor;
    const std::int32_t m_nProduct;
    std::vector<void*> m_vHandles;
};
