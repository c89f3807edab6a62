#include "dorvel/win32/BridgeWalk.h"

#include "dorvel/win32/BridgeFolder.h"
#include "dorvel/win32/HidBridges.h"
#include "dorvel/win32/VirtualBridgeClient.h"

#include <windows.h>

#include <utility>

namespace {

// DORVEL_REAL_BRIDGES=none leaves the HID devices out of the walk, so that the virtual
// bridges' tests hold on a machine with a bridge plugged in. Read with the Windows API, as
// DORVEL_VIRTUAL_DIR is, so that a test's SetEnvironmentVariableW is seen.
bool RealBridgesLeftOut() {
    wchar_t szValue[8]{};
    const DWORD nLength = ::GetEnvironmentVariableW(L"DORVEL_REAL_BRIDGES", szValue, 8);
    return nLength == 4 && std::wstring(szValue) == L"none";
}

} // namespace

std::vector<BridgeEntry> ListAttachedBridges(std::uint32_t nVendor, std::uint32_t nProduct) {
    std::vector<BridgeEntry> vEntries;
    if (!RealBridgesLeftOut()) {
        for (std::wstring& strPath : FindHidBridges(nVendor, nProduct)) {
            vEntries.push_back({EBridgeKind::Hid, std::move(strPath)});
        }
    }
    if (nVendor == static_cast<std::uint32_t>(TAVRIN_BRIDGE_VENDOR_ID) &&
        nProduct == static_cast<std::uint32_t>(TAVRIN_BRIDGE_PRODUCT_ID)) {
        for (BridgeFileEntry& file : ListBridgeFiles(VirtualBridgeDir())) {
            vEntries.push_back({EBridgeKind::Virtual, std::move(file.strPipe)});
        }
    }
    return vEntries;
}

CUniqueHandle OpenBridge(const BridgeEntry& entry) {
    return entry.eKind == EBridgeKind::Hid ? OpenHidBridge(entry.strPath)
                                           : ConnectVirtualBridge(entry.strPath);
}

void CBridgeWalk::Start(std::vector<BridgeEntry> vEntries) {
    m_vEntries = std::move(vEntries);
    m_nNext = 0;
}

OpenedBridge CBridgeWalk::OpenNext() {
    while (m_nNext < m_vEntries.size()) {
        // The index moves on before the open, so an entry that fails is passed over and not tried
        // again in this walk.
        const BridgeEntry& entry = m_vEntries[m_nNext++];
        CUniqueHandle hHandle = OpenBridge(entry);
        if (hHandle.IsValid()) {
            return {std::move(hHandle), entry};
        }
    }
    return {};
}
