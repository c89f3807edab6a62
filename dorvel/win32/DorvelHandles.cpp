#include "dorvel/DorvelHandles.h"

#include "dorvel/win32/BridgeWalk.h"
#include "dorvel/win32/HidBridges.h"
#include "dorvel/win32/VirtualBridgeClient.h"

#include <windows.h>

#include <map>

// A handle is the file handle itself, a HID interface's or a pipe client end's, so that
// the application reads and writes it with ReadFile and WriteFile. What it was opened on
// decides how feature reports reach the bridge.
struct CDorvelHandles::CState {
    // The entry a handle this library handed out and has not closed was opened on, or null.
    const BridgeEntry* Find(void* hHandle) const {
        const auto it = mapOpen.find(hHandle);
        return it == mapOpen.end() ? nullptr : &it->second;
    }

    CBridgeWalk walk;
    std::map<void*, BridgeEntry> mapOpen;
};

CDorvelHandles::CDorvelHandles() : m_pState(std::make_unique<CState>()) {}

CDorvelHandles::~CDorvelHandles() = default;

void CDorvelHandles::StartWalk(std::uint32_t nVendor, std::uint32_t nProduct) {
    m_pState->walk.Start(ListAttachedBridges(nVendor, nProduct));
}

void* CDorvelHandles::OpenNext() {
    OpenedBridge opened = m_pState->walk.OpenNext();
    if (!opened.hHandle.IsValid()) {
        return nullptr;
    }
    void* hHandle = opened.hHandle.Get();
    m_pState->mapOpen.emplace(hHandle, std::move(opened.entry));
    return opened.hHandle.Release();
}

bool CDorvelHandles::Close(void* hHandle) {
    if (m_pState->Find(hHandle) == nullptr) {
        return false;
    }
    m_pState->mapOpen.erase(hHandle);
    CUniqueHandle(static_cast<HANDLE>(hHandle)).Reset();
    return true;
}

bool CDorvelHandles::SetFeature(void* hHandle, std::span<const std::uint8_t> report) {
    const BridgeEntry* pEntry = m_pState->Find(hHandle);
    if (pEntry == nullptr) {
        return false;
    }
    return pEntry->eKind == EBridgeKind::Virtual ? SendVirtualFeature(pEntry->strPath, report)
                                                 : HidSetFeature(hHandle, report);
}

std::size_t CDorvelHandles::GetFeature(void* hHandle, std::span<std::uint8_t> report) {
    const BridgeEntry* pEntry = m_pState->Find(hHandle);
    if (pEntry == nullptr) {
        return 0;
    }
    return pEntry->eKind == EBridgeKind::Virtual ? ReadVirtualFeature(pEntry->strPath, report)
                                                 : HidGetFeature(hHandle, report);
}

std::string CDorvelHandles::SerialNumber(void* hHandle) {
    const BridgeEntry* pEntry = m_pState->Find(hHandle);
    if (pEntry == nullptr) {
        return {};
    }
    return pEntry->eKind == EBridgeKind::Virtual ? ReadVirtualSerialNumber(pEntry->strPath)
                                                 : HidSerialNumber(hHandle);
}

bool CDorvelHandles::AnyAttached(std::uint32_t nVendor, std::uint32_t nProduct) {
    // A file left by a bridge that was killed stays in the folder, so a virtual bridge
    // counts only when it answers; the walk's open does exactly that test.
    for (const BridgeEntry& entry : ListAttachedBridges(nVendor, nProduct)) {
        if (entry.eKind == EBridgeKind::Hid || OpenBridge(entry).IsValid()) {
            return true;
        }
    }
    return false;
}
