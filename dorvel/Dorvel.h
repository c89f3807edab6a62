#pragma once

/* The companion library's entry points. Tavrin binds them by name at run time
 * (dlopen/dlsym, LoadLibraryW/GetProcAddress) and never links the library, so only these
 * names are exported: through Dorvel.map on Linux, through win32/Dorvel.def on Windows.
 * The maker's library has the first six; GetHIDSerialNumber is ours, and callers bind it
 * only when it is there. They use the C calling convention: the caller removes the
 * arguments.
 *
 * On Linux a handle is a file descriptor (3 or above, close-on-exec) carried in a
 * pointer-sized value; reads on it return one 32-byte input report. On Windows it is a
 * file handle opened for overlapped I/O; reads on it return one 33-byte input report whose
 * byte 0 is the report identifier 0. Null means no bridge. Writes take one 33-byte output
 * report whose byte 0 is the report identifier 0. */

#include <stdint.h>

#if defined(_WIN32)
#define DORVEL_API
#define DORVEL_CALL __cdecl
#elif defined(__GNUC__)
#define DORVEL_API __attribute__((visibility("default")))
#define DORVEL_CALL
#else
#define DORVEL_API
#define DORVEL_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Starts a new walk over the attached bridges (real ones in a stable order, then virtual
 * ones) and opens the first. reserved1, reserved2 and flag do not change the walk. */
DORVEL_API void* DORVEL_CALL OpenFirstHIDDevice(int32_t vendorId, int32_t productId,
                                                int32_t reserved1, int32_t reserved2, int32_t flag);

/* Opens the next bridge of the walk; null when none is left and on every call after. */
DORVEL_API void* DORVEL_CALL OpenNextHIDDevice(int32_t vendorId, int32_t productId,
                                               int32_t reserved1, int32_t reserved2, int32_t flag);

/* Nonzero when the handle was open and is now closed. */
DORVEL_API int32_t DORVEL_CALL CloseHIDDevice(void* handle);

/* Sends a feature report (byte 0 the report identifier); nonzero when the bridge took it. */
DORVEL_API int32_t DORVEL_CALL SetFeature(void* handle, const uint8_t* report, int32_t length);

/* Reads the feature report whose identifier is in report[0] (the bridge has one, 0: its
 * UART configuration); returns the number of bytes stored, 0 on failure. */
DORVEL_API int32_t DORVEL_CALL GetFeature(void* handle, uint8_t* report, int32_t length);

/* Nonzero when at least one bridge with these identifiers is attached. */
DORVEL_API int32_t DORVEL_CALL HIDDeviceExist(int32_t vendorId, int32_t productId);

/* Stores the serial number of the bridge of an open handle in buffer, as UTF-8 text
 * ending in a NUL, and returns its length in bytes without the NUL. Returns 0 when the
 * value is not a handle handed out, the bridge has no serial number, or the text and its
 * NUL do not fit in size bytes; buffer then holds an empty text (when size > 0). Nothing
 * is ever written past size bytes. A real bridge's number is its USB serial number string
 * (HID_UNIQ on Linux, HidD_GetSerialNumberString on Windows), a virtual bridge's the name
 * given with --serial. UTF-8 rather than wchar_t, whose size differs between the systems. */
DORVEL_API int32_t DORVEL_CALL GetHIDSerialNumber(void* handle, char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
