#pragma once

#include "dorvel/DorvelHandles.h"

#include <cstdint>
#include <mutex>

// What the entry points share: the walk and the handles handed out, and the checks of
// their arguments. The application calls from one thread; the lock is there so that no
// other use can tear the state. How a walk finds bridges and what a handle is belong to
// each system (CDorvelHandles).
class CDorvelState {
public:
    static CDorvelState& Instance();

    CDorvelState(const CDorvelState&) = delete;
    CDorvelState& operator=(const CDorvelState&) = delete;
    ~CDorvelState();

    void* OpenFirst(std::int32_t nVendor, std::int32_t nProduct);
    void* OpenNext();
    std::int32_t Close(void* hHandle);
    std::int32_t SetFeature(void* hHandle, const std::uint8_t* pReport, std::int32_t nLength);
    std::int32_t GetFeature(void* hHandle, std::uint8_t* pReport, std::int32_t nLength);
    std::int32_t Exist(std::int32_t nVendor, std::int32_t nProduct);
    std::int32_t SerialNumber(void* hHandle, char* pBuffer, std::int32_t nSize);

private:
    CDorvelState();

    std::mutex m_mutex;
    CDorvelHandles m_handles; // used with m_mutex held
};
