/*
 * Plugs bridges into the guest's kernel for a test, tells by device number which of them a handle
 * is open on, and counts this process's hidraw descriptors through procfs.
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
    m_handles.CloseAll();
    // A vector does not promise the order in which it destroys its elements; popping from the back
    // makes it the last plugged first.
    while (!m_vBridges.empty()) {
        m_vBridges.pop_back();
    }
}

CKernelBridge& CGuestFixture::Plug(EKernelBridge eKind) {
    m_vBridges.push_back(PlugKernelBridge(eKind));
    return *m_vBridges.back();
}

int CGuestFixture::BridgeOf(void* hHandle) const {
    struct stat st {};
    if (hHandle == nullptr || ::fstat(HandleFd(hHandle), &st) != 0 || !S_ISCHR(st.st_mode)) {
        return -1;
    }
    for (std::size_t i = 0; i < m_vBridges.size(); ++i) {
        // st_rdev is the device the node stands for, whereas st_dev would be the filesystem
        // holding it.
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
        if (!error && target.string().starts_with("/dev/hidraw")) {
            ++nOpen;
        }
    }
    return nOpen;
}
