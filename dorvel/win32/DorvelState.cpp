#include "dorvel/DorvelState.h"

#include "dorvel/win32/BridgeWalk.h"
#include "dorvel/win32/HidBridges.h"
#include "dorvel/win32/VirtualBridgeClient.h"

#include <windows.h>

#include <cstddef>
#include <map>
#include <span>

namespace {

std::uint32_t AsId(std::int32_t nId) {
    return static_cast<std::uint32_t>(nId);
}

} // namespace

// A handle is the file handle itself, a HID interface's or a pipe client end's, so that
// the application reads and writes it with ReadFile and WriteFile. What it was opened on
// decides how feature reports reach the bridge.
struct CDorvelState::Handles {
    // The entry a handle this library handed out and has not closed was opened on, or null.
    const BridgeEntry* Find(void* hHandle) const {
        const auto it = mapOpen.find(hHandle);
        return it == mapOpen.end() ? nullptr : &it->second;
    }

    void* HandOut(OpenedBridge opened) {
        if (!opened.hHandle.IsValid()) {
            return nullptr;
        }
        void* hHandle = opened.hHandle.Get();
        mapOpen.emplace(hHandle, std::move(opened.entry));
        return opened.hHandle.Release();
    }

    CBridgeWalk walk;
    std::map<void*, BridgeEntry> mapOpen;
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
    if (m_pHandles->Find(hHandle) == nullptr) {
        return 0;
    }
    m_pHandles->mapOpen.erase(hHandle);
    CUniqueHandle(static_cast<HANDLE>(hHandle)).Reset();
    return 1;
}

std::int32_t CDorvelState::SetFeature(void* hHandle, const std::uint8_t* pReport,
                                      std::int32_t nLength) {
    const std::lock_guard lock(m_mutex);
    const BridgeEntry* pEntry = m_pHandles->Find(hHandle);
    if (pEntry == nullptr || pReport == nullptr || nLength <= 0) {
        return 0;
    }
    const std::span report(pReport, static_cast<std::size_t>(nLength));
    return (pEntry->eKind == EBridgeKind::Virtual ? SendVirtualFeature(pEntry->strPath, report)
                                                  : HidSetFeature(hHandle, report))
               ? 1
               : 0;
}

std::int32_t CDorvelState::GetFeature(void* hHandle, std::uint8_t* pReport, std::int32_t nLength) {
    const std::lock_guard lock(m_mutex);
    const BridgeEntry* pEntry = m_pHandles->Find(hHandle);
    if (pEntry == nullptr || pReport == nullptr || nLength <= 0) {
        return 0;
    }
    const std::span report(pReport, static_cast<std::size_t>(nLength));
    const std::size_t nRead = pEntry->eKind == EBridgeKind::Virtual
                                  ? ReadVirtualFeature(pEntry->strPath, report)
                                  : HidGetFeature(hHandle, report);
    return static_cast<std::int32_t>(nRead);
}

std::int32_t CDorvelState::Exist(std::int32_t nVendor, std::int32_t nProduct) {
    // A file left by a bridge that was killed stays in the folder, so a virtual bridge
    // counts only when it answers; the walk's open does exactly that test.
    for (const BridgeEntry& entry : ListAttachedBridges(AsId(nVendor), AsId(nProduct))) {
        if (entry.eKind == EBridgeKind::Hid || OpenBridge(entry).IsValid()) {
            return 1;
        }
    }
    return 0;
}
