/*
 * Keeps the bridges and handles of one test and takes them down in a fixed order. Plug adds a
 * bridge, OpenAt walks to a handle and tracks it, and BridgeOf ties the two together by comparing
 * device numbers.
 */
#include "tests/kernel/GuestFixture.h"

#include "tests/kernel/SysfsFiles.h"

#include "platform/ReportIo.h"
#include "platform/posix/HandleFd.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

CGuestFixture::CGuestFixture() : m_api(Dorvel()) {}

CGuestFixture::~CGuestFixture() {
    for (void* hHandle : m_vHandles) {
        m_api.pfnCloseHIDDevice(hHandle);
    }
    // Popped one by one, so that the bridge plugged last goes first.
    while (!m_vBridges.empty()) {
        m_vBridges.pop_back();
    }
}

CKernelBridge& CGuestFixture::Plug(EKernelBridge eKind) {
    m_vBridges.push_back(PlugKernelBridge(eKind));
    return *m_vBridges.back();
}

void* CGuestFixture::Track(void* hHandle) {
    if (hHandle != nullptr) {
        m_vHandles.push_back(hHandle);
    }
    return hHandle;
}

std::int32_t CGuestFixture::Close(void* hHandle) {
    // Forgotten before the close, so that the destructor does not close it a second time.
    std::erase(m_vHandles, hHandle);
    return m_api.pfnCloseHIDDevice(hHandle);
}

void* CGuestFixture::OpenAt(int nPosition, std::int32_t nFirstFlag) {
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
    // For position 2 this closes the first and second handles and keeps the third; only that one
    // is tracked.
    for (int i = 0; i < nPosition; ++i) {
        if (hHandle != nullptr) {
            m_api.pfnCloseHIDDevice(hHandle);
        }
        hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1);
    }
    return Track(hHandle);
}

int CGuestFixture::BridgeOf(void* hHandle) const {
    struct stat st {};
    if (hHandle == nullptr || ::fstat(HandleFd(hHandle), &st) != 0 || !S_ISCHR(st.st_mode)) {
        return -1;
    }
    for (std::size_t i = 0; i < m_vBridges.size(); ++i) {
        if (m_vBridges[i]->Node().nDevice == st.st_rdev) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::size_t OpenHidrawDescriptors() {
    std::size_t nOpen = 0;
    for (const std::string& strFd : ListDirectory("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target =
            std::filesystem::read_symlink("/proc/self/fd/" + strFd, error);
        // A descriptor closed since the listing has no link to read and is skipped.
        if (!error && target.string().starts_with("/dev/hidraw")) {
            ++nOpen;
        }
    }
    return nOpen;
}
