#pragma once

#include "platform/posix/UniqueFd.h"

#include <cstddef>
#include <string>
#include <vector>

enum class EBridgeKind { Hidraw, Virtual };

struct BridgeEntry {
    EBridgeKind eKind = EBridgeKind::Hidraw;
    std::string strPath; // the hidraw node, or the virtual bridge's socket
};

// The attached bridges with these identifiers: real ones in node order, then virtual ones
// by socket name (virtual bridges are bridges with the build-time identifiers).
std::vector<BridgeEntry> ListAttachedBridges(std::uint32_t nVendor, std::uint32_t nProduct);

// Opens one bridge; invalid when it is gone or refuses.
CUniqueFd OpenBridge(const BridgeEntry& entry);

// One walk over a snapshot of the attached bridges. The snapshot keeps the order stable
// while the walk runs, whatever attaches or detaches meanwhile.
class CBridgeWalk {
public:
    void Start(std::vector<BridgeEntry> vEntries);
    // Opens the next entry that still opens; invalid once the walk is over, and on every
    // call after that.
    CUniqueFd OpenNext();

private:
    std::vector<BridgeEntry> m_vEntries;
    std::size_t m_nNext = 0;
};
