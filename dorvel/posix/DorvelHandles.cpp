#include "dorvel/DorvelHandles.h"

#include "dorvel/posix/BridgeWalk.h"
#include "dorvel/posix/HidrawBridges.h"
#include "dorvel/posix/VirtualBridgeClient.h"

#include <cstdint>
#include <set>
#include <sys/stat.h>

// A handle is a descriptor in a pointer.
struct CDorvelHandles::CState {
    // The descriptor of a handle this library handed out and has not closed, or -1.
    int OpenFd(void* hHandle) const {
        const auto nValue = reinterpret_cast<std::intptr_t>(hHandle);
        if (nValue < 3 || nValue > std::intptr_t{INT32_MAX}) {
            return -1;
        }
        const int nFd = static_cast<int>(nValue);
        return setOpen.contains(nFd) ? nFd : -1;
    }

    CBridgeWalk walk;
    std::set<int> setOpen;
};

CDorvelHandles::CDorvelHandles() : m_pState(std::make_unique<CState>()) {}

CDorvelHandles::~CDorvelHandles() = default;

void CDorvelHandles::StartWalk(std::uint32_t nVendor, std::uint32_t nProduct) {
    m_pState->walk.Start(ListAttachedBridges(nVendor, nProduct));
}

void* CDorvelHandles::OpenNext() {
    CUniqueFd fd = m_pState->walk.OpenNext();
    if (!fd.IsValid()) {
        return nullptr;
    }
    m_pState->setOpen.insert(fd.Get());
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd.Release()));
}

bool CDorvelHandles::Close(void* hHandle) {
    const int nFd = m_pState->OpenFd(hHandle);
    if (nFd < 0) {
        return false;
    }
    m_pState->setOpen.erase(nFd);
    CUniqueFd(nFd).Reset();
    return true;
}

bool CDorvelHandles::SetFeature(void* hHandle, std::span<const std::uint8_t> report) {
    const int nFd = m_pState->OpenFd(hHandle);
    struct stat st {};
    if (nFd < 0 || ::fstat(nFd, &st) != 0) {
        return false;
    }
    return S_ISSOCK(st.st_mode) ? SendVirtualFeature(nFd, report) : HidrawSetFeature(nFd, report);
}

std::size_t CDorvelHandles::GetFeature(void* hHandle, std::span<std::uint8_t> report) {
    const int nFd = m_pState->OpenFd(hHandle);
    struct stat st {};
    if (nFd < 0 || ::fstat(nFd, &st) != 0) {
        return 0;
    }
    return S_ISSOCK(st.st_mode) ? ReadVirtualFeature(nFd, report) : HidrawGetFeature(nFd, report);
}

std::string CDorvelHandles::SerialNumber(void* hHandle) {
    const int nFd = m_pState->OpenFd(hHandle);
    struct stat st {};
    if (nFd < 0 || ::fstat(nFd, &st) != 0) {
        return {};
    }
    return S_ISSOCK(st.st_mode) ? ReadVirtualSerialNumber(nFd) : HidrawSerialNumber(nFd);
}

bool CDorvelHandles::AnyAttached(std::uint32_t nVendor, std::uint32_t nProduct) {
    // A socket left by a bridge that was killed stays in the folder, so a virtual bridge
    // counts only when it answers; the walk's open does exactly that test.
    for (const BridgeEntry& entry : ListAttachedBridges(nVendor, nProduct)) {
        if (entry.eKind == EBridgeKind::Hidraw || OpenBridge(entry).IsValid()) {
            return true;
        }
    }
    return false;
}
