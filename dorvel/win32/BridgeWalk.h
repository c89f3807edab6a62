#pragma once

#include "platform/win32/UniqueHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EBridgeKind { Hid, Virtual };

struct BridgeEntry {
    EBridgeKind eKind = EBridgeKind::Hid;
    std::wstring strPath; // the HID interface's device path, or the virtual bridge's pipe
};

// The attached bridges with these identifiers: real ones by device path, then virtual ones
// by name (virtual bridges are bridges with the build-time identifiers).
std::vector<BridgeEntry> ListAttachedBridges(std::uint32_t nVendor, std::uint32_t nProduct);

// Opens one bridge; invalid when it is gone or refuses.
CUniqueHandle OpenBridge(const BridgeEntry& entry);

// A bridge opened by a walk, with the entry it came from.
struct OpenedBridge {
    CUniqueHandle hHandle;
    BridgeEntry entry;
};

// One walk over a snapshot of the attached bridges. The snapshot keeps the order stable
// while the walk runs, whatever attaches or detaches meanwhile.
class CBridgeWalk {
public:
    void Start(std::vector<BridgeEntry> vEntries);
    // Opens the next entry that still opens; an invalid handle once the walk is over, and
    // on every call after that.
    OpenedBridge OpenNext();

private:
    std::vector<BridgeEntry> m_vEntries;
    std::size_t m_nNext = 0;
};
