#pragma once

#include "bridge/BridgeConnection.h"
#include "dorvel/Dorvel.h"
#include "tests/support/DorvelApi.h"

#include "platform/ReportIo.h"

#include <cstdint>

// The device list's refresh, as the application walks: opens and closes every bridge and
// returns how many there were.
inline int RefreshWalk() {
    return CountBridges(DorvelLibrary());
}

// The start's walk to the bridge at nPosition, as the application walks.
inline void* OpenBridgeAt(int nPosition, std::int32_t nFirstFlag) {
    return OpenBridgeAt(DorvelLibrary(), nPosition, nFirstFlag);
}
