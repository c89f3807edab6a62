#pragma once

#include "dorvel/BridgeWalk.h"

#include <cstdint>
#include <mutex>
#include <set>

// What the entry points share: the walk and the handles handed out. The application
// calls from one thread; the lock is there so that no other use can tear the state.
class CDorvelState {
public:
    static CDorvelState& Instance();

    void* OpenFirst(std::int32_t nVendor, std::int32_t nProduct);
    void* OpenNext();
    std::int32_t Close(void* hHandle);
    std::int32_t SetFeature(void* hHandle, const std::uint8_t* pReport, std::int32_t nLength);
    std::int32_t GetFeature(void* hHandle, std::uint8_t* pReport, std::int32_t nLength);
    std::int32_t Exist(std::int32_t nVendor, std::int32_t nProduct);

private:
    // Called with m_mutex held. The descriptor of a handle this library handed out and has
    // not closed, or -1: a stale or foreign value must never reach another descriptor.
    int OpenHandleFd(void* hHandle) const;
    void* HandOut(CUniqueFd fd);

    std::mutex m_mutex;
    CBridgeWalk m_walk;
    std::set<int> m_setOpen;
};
