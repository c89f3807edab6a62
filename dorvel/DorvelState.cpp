#include "dorvel/DorvelState.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace {

// A negative identifier wraps modulo 2^32, so -1 becomes 0xFFFFFFFF.
std::uint32_t AsId(std::int32_t nId) {
    return static_cast<std::uint32_t>(nId);
}

} // namespace

CDorvelState::CDorvelState() = default;

CDorvelState::~CDorvelState() = default;

CDorvelState& CDorvelState::Instance() {
    static CDorvelState state;
    return state;
}

void* CDorvelState::OpenFirst(std::int32_t nVendor, std::int32_t nProduct) {
    // Held across both calls, so no other thread's OpenNext can take the new walk's first bridge.
    const std::lock_guard lock(m_mutex);
    m_handles.StartWalk(AsId(nVendor), AsId(nProduct));
    return m_handles.OpenNext();
}

void* CDorvelState::OpenNext() {
    const std::lock_guard lock(m_mutex);
    return m_handles.OpenNext();
}

std::int32_t CDorvelState::Close(void* hHandle) {
    const std::lock_guard lock(m_mutex);
    return m_handles.Close(hHandle) ? 1 : 0;
}

std::int32_t CDorvelState::SetFeature(void* hHandle, const std::uint8_t* pReport,
                                      std::int32_t nLength) {
    // Tested before the cast below: a negative length would turn into a huge span size.
    if (pReport == nullptr || nLength <= 0) {
        return 0;
    }
    const std::lock_guard lock(m_mutex);
    return m_handles.SetFeature(hHandle, std::span(pReport, static_cast<std::size_t>(nLength))) ? 1
                                                                                                : 0;
}

std::int32_t CDorvelState::GetFeature(void* hHandle, std::uint8_t* pReport, std::int32_t nLength) {
    if (pReport == nullptr || nLength <= 0) {
        return 0;
    }
    const std::lock_guard lock(m_mutex);
    const std::size_t nRead =
        m_handles.GetFeature(hHandle, std::span(pReport, static_cast<std::size_t>(nLength)));
    return static_cast<std::int32_t>(nRead);
}

std::int32_t CDorvelState::Exist(std::int32_t nVendor, std::int32_t nProduct) {
    // Takes no lock because AnyAttached is static and leaves m_handles alone.
    return CDorvelHandles::AnyAttached(AsId(nVendor), AsId(nProduct)) ? 1 : 0;
}

std::int32_t CDorvelState::SerialNumber(void* hHandle, char* pBuffer, std::int32_t nSize) {
    if (pBuffer == nullptr || nSize <= 0) {
        return 0;
    }
    pBuffer[0] = '\0';
    std::string strSerial;
    {
        const std::lock_guard lock(m_mutex);
        strSerial = m_handles.SerialNumber(hHandle);
    }
    // The text and its NUL, or nothing.
    if (strSerial.empty() || strSerial.size() >= static_cast<std::size_t>(nSize)) {
        return 0;
    }
    std::ranges::copy(strSerial, pBuffer);
    pBuffer[strSerial.size()] = '\0';
    return static_cast<std::int32_t>(strSerial.size());
}
