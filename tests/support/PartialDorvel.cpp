// A companion library that lacks one entry point, for the binding's failure path. None of
// these is ever called.
#include <cstdint>

#ifdef _WIN32
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

EXPORT void* OpenFirstHIDDevice(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t) {
    return nullptr;
}
EXPORT void* OpenNextHIDDevice(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) {
    return nullptr;
}
EXPORT std::int32_t CloseHIDDevice(void*) {
    return 0;
}
EXPORT std::int32_t SetFeature(void*, const std::uint8_t*, std::int32_t) {
    return 0;
}
#ifndef LACKS_GET_FEATURE
EXPORT std::int32_t GetFeature(void*, std::uint8_t*, std::int32_t) {
    return 0;
}
#endif
#ifndef LACKS_HID_DEVICE_EXIST
EXPORT std::int32_t HIDDeviceExist(std::int32_t, std::int32_t) {
    return 0;
}
#endif
