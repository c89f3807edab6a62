#pragma once

/* The companion library's entry points. Tavrin binds them by name at run time with
 * dlopen/dlsym and never links the library, so only these six names are exported.
 *
 * A handle is a file descriptor (3 or above, close-on-exec) carried in a pointer-sized
 * value; null means no bridge. Reads on it return one 32-byte input report, writes take
 * one 33-byte output report whose byte 0 is the report identifier 0. */

#include <stdint.h>

#if defined(__GNUC__)
#define DORVEL_API __attribute__((visibility("default")))
#else
#define DORVEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Starts a new walk over the attached bridges (real ones in node order, then virtual
 * ones) and opens the first. reserved1, reserved2 and flag do not change the walk. */
DORVEL_API void* OpenFirstHIDDevice(int32_t vendorId, int32_t productId, int32_t reserved1,
                                    int32_t reserved2, int32_t flag);

/* Opens the next bridge of the walk; null when none is left and on every call after. */
DORVEL_API void* OpenNextHIDDevice(int32_t vendorId, int32_t productId, int32_t reserved1,
                                   int32_t reserved2, int32_t flag);

/* Nonzero when the handle was open and is now closed. */
DORVEL_API int32_t CloseHIDDevice(void* handle);

/* Sends a feature report (byte 0 the report identifier); nonzero when the bridge took it. */
DORVEL_API int32_t SetFeature(void* handle, const uint8_t* report, int32_t length);

/* Reads the feature report whose identifier is in report[0] (the bridge has one, 0: its
 * UART configuration); returns the number of bytes stored, 0 on failure. */
DORVEL_API int32_t GetFeature(void* handle, uint8_t* report, int32_t length);

/* Nonzero when at least one bridge with these identifiers is attached. */
DORVEL_API int32_t HIDDeviceExist(int32_t vendorId, int32_t productId);

#ifdef __cplusplus
}
#endif
