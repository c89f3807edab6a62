#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The walk and the handles this library handed out and has not closed, as each system
// keeps them (posix/DorvelHandles.cpp, win32/DorvelHandles.cpp): a stale or foreign value
// must never reach another handle. What a handle is, how a walk finds bridges and how a
// feature report reaches one belong to the system. Not locked: CDorvelState holds its lock
// around every call.
class CDorvelHandles {
public:
    CDorvelHandles();
    ~CDorvelHandles();
    CDorvelHandles(const CDorvelHandles&) = delete;
    CDorvelHandles& operator=(const CDorvelHandles&) = delete;

    // Starts a walk over the bridges with these identifiers that are attached now.
    void StartWalk(std::uint32_t nVendor, std::uint32_t nProduct);
    // Opens the walk's next bridge that answers and hands out its handle; null at the end.
    void* OpenNext();
    // Closes a handle handed out; false for any other value.
    bool Close(void* hHandle);
    // False also for a value that is not a handle handed out.
    bool SetFeature(void* hHandle, std::span<const std::uint8_t> report);
    // The length read; 0 also for a value that is not a handle handed out.
    std::size_t GetFeature(void* hHandle, std::span<std::uint8_t> report);
    // The bridge's serial number; empty when it has none, and for a value that is not a
    // handle handed out.
    std::string SerialNumber(void* hHandle);

    // Whether a bridge with these identifiers is attached: a real one, or a virtual one
    // that answers.
    static bool AnyAttached(std::uint32_t nVendor, std::uint32_t nProduct);

private:
    struct CState;
    std::unique_ptr<CState> m_pState;
};
