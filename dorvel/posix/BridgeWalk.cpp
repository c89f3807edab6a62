#include "dorvel/posix/BridgeWalk.h"

#include "dorvel/posix/HidrawBridges.h"
#include "dorvel/posix/VirtualBridgeClient.h"
#include "dorvel/posix/VirtualBridgeDir.h"

#include <utility>

std::vector<BridgeEntry> ListAttachedBridges(std::uint32_t nVendor, std::uint32_t nProduct) {
    std::vector<BridgeEntry> vEntries;
    for (std::string& strNode : FindHidrawBridges(nVendor, nProduct)) {
        vEntries.push_back({EBridgeKind::Hidraw, std::move(strNode)});
    }
    if (nVendor == static_cast<std::uint32_t>(TAVRIN_BRIDGE_VENDOR_ID) &&
        nProduct == static_cast<std::uint32_t>(TAVRIN_BRIDGE_PRODUCT_ID)) {
        for (std::string& strSocket : ListBridgeSockets(VirtualBridgeDir())) {
            vEntries.push_back({EBridgeKind::Virtual, std::move(strSocket)});
        }
    }
    return vEntries;
}

CUniqueFd OpenBridge(const BridgeEntry& entry) {
    return entry.eKind == EBridgeKind::Hidraw ? OpenHidrawBridge(entry.strPath)
                                              : ConnectVirtualBridge(entry.strPath);
}

void CBridgeWalk::Start(std::vector<BridgeEntry> vEntries) {
    m_vEntries = std::move(vEntries);
    m_nNext = 0;
}

CUniqueFd CBridgeWalk::OpenNext() {
    while (m_nNext < m_vEntries.size()) {
        CUniqueFd fd = OpenBridge(m_vEntries[m_nNext++]);
        if (fd.IsValid()) {
            return fd;
        }
    }
    return CUniqueFd();
}
