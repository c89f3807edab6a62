#pragma once

#include "dorvel/Dorvel.h"
#include "tests/support/DorvelApi.h"

#include <cstdint>

// The handle's descriptor, as the application's platform layer takes it.
inline int HandleFd(void* hHandle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(hHandle));
}

// The two open walks the application makes: the device list's refresh (opens and closes
// every bridge; returns how many there were) and the start's walk to position n.
int RefreshWalk(std::int32_t nFirstFlag = 1, std::int32_t nNextFlag = 1);
void* OpenBridgeAt(int nPosition, std::int32_t nFirstFlag, std::int32_t nNextFlag = 1);
