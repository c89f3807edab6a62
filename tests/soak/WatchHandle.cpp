/*
 * Holds one device handle from construction to destruction; a failed open leaves it null, and then
 * nothing is closed.
 */
#include "tests/soak/WatchHandle.h"

#include "tests/support/DorvelApi.h"

#include <cstdint>

CWatchHandle::CWatchHandle()
    : m_hDevice(Dorvel().pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)) {}

CWatchHandle::~CWatchHandle() {
    if (m_hDevice != nullptr) {
        Dorvel().pfnCloseHIDDevice(m_hDevice);
    }
}

int CWatchHandle::Fd() const {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(m_hDevice));
}
