#include "dorvel/DorvelState.h"

#include "dorvel/BridgeWalk.h"
#include "dorvel/HidrawBridges.h"
#include "dorvel/VirtualBridgeClient.h"

#include <cstddef>
#include <set>
#include <span>
#include <sys/stat.h>

namespace {

std::uint32_t AsId(std::int32_t nId) {
    return static_cast<std::uint32_t>(nId);
}

} // namespace

// A handle is a descriptor in a pointer.
struct CDorvelState::Handles {
    // The descriptor of a handle this library handed out and has not closed, or -1.
    int OpenFd(void* hHandle) const {
        const auto nValue = reinterpret_cast<std::intptr_t>(hHandle);
        if (nValue < 3 || nValue > std::intptr_t{INT32_MAX}) {
            return -1;
        }
        const int nFd = static_cast<int>(nValue);
        return setOpen.contains(nFd) ? nFd : -1;
    }

    void* HandOut(CUniqueFd fd) {
        if (!fd.IsValid()) {
            return nullptr;
        }
        setOpen.insert(fd.Get());
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(fd.Release()));
    }

    CBridgeWalk walk;
    std::set<int> setOpen;
};

CDorvelState::CDorvelState() : m_pHandles(std::make_unique<Handles>()) {}

CDorvelState::~CDorvelState() = default;

CDorvelState& CDorvelState::Instance() {
    static CDorvelState state;
    return state;
}

void* CDorvelState::OpenFirst(std::int32_t nVendor, std::int32_t nProduct) {
    std::vector<BridgeEntry> vEntries = ListAttachedBridges(AsId(nVendor), AsId(nProduct));
    const std::lock_guard lock(m_mutex);
    m_pHandles->walk.Start(std::move(vEntries));
    return m_pHandles->HandOut(m_pHandles->walk.OpenNext());
}

void* CDorvelState::OpenNext() {
    const std::lock_guard lock(m_mutex);
    return m_pHandles->HandOut(m_pHandles->walk.OpenNext());
}

std::int32_t CDorvelState::Close(void* hHandle) {
    const std::lock_guard lock(m_mutex);
    const int nFd = m_pHandles->OpenFd(hHandle);
    if (nFd < 0) {
        return 0;
    }
    m_pHandles->setOpen.erase(nFd);
    CUniqueFd(nFd).Reset();
    return 1;
}

std::int32_t CDorvelState::SetFeature(void* hHandle, const std::uint8_t* pReport,
                                      std::int32_t nLength) {
    const std::lock_guard lock(m_mutex);
    const int nFd = m_pHandles->OpenFd(hHandle);
    if (nFd < 0 || pReport == nullptr || nLength <= 0) {
        return 0;
    }
    const std::span report(pReport, static_cast<std::size_t>(nLength));
    struct stat st {};
    if (::fstat(nFd, &st) != 0) {
        return 0;
    }
    return (S_ISSOCK(st.st_mode) ? SendVirtualFeature(nFd, report) : HidrawSetFeature(nFd, report))
               ? 1
               : 0;
}

std::int32_t CDorvelState::GetFeature(void* hHandle, std::uint8_t* pReport, std::int32_t nLength) {
    const std::lock_guard lock(m_mutex);
    const int nFd = m_pHandles->OpenFd(hHandle);
    if (nFd < 0 || pReport == nullptr || nLength <= 0) {
        return 0;
    }
    const std::span report(pReport, static_cast<std::size_t>(nLength));
    struct stat st {};
    if (::fstat(nFd, &st) != 0) {
        return 0;
    }
    const std::size_t nRead =
        S_ISSOCK(st.st_mode) ? ReadVirtualFeature(nFd, report) : HidrawGetFeature(nFd, report);
    return static_cast<std::int32_t>(nRead);
}

std::int32_t CDorvelState::Exist(std::int32_t nVendor, std::int32_t nProduct) {
    // A socket left by a bridge that was killed stays in the folder, so a virtual bridge
    // counts only when it answers; the walk's open does exactly that test.
    for (const BridgeEntry& entry : ListAttachedBridges(AsId(nVendor), AsId(nProduct))) {
        if (entry.eKind == EBridgeKind::Hidraw || OpenBridge(entry).IsValid()) {
            return 1;
        }
    }
    return 0;
}
