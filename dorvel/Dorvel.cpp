#include "dorvel/Dorvel.h"

#include "dorvel/DorvelState.h"

// No exception may cross the C boundary: each entry point turns one (out of memory, in
// practice) into its failure value.

void* OpenFirstHIDDevice(int32_t vendorId, int32_t productId, int32_t /*reserved1*/,
                         int32_t /*reserved2*/, int32_t /*flag*/) {
    try {
        return CDorvelState::Instance().OpenFirst(vendorId, productId);
    } catch (...) {
        return nullptr;
    }
}

// The walk keeps the identifiers its OpenFirstHIDDevice was given.
void* OpenNextHIDDevice(int32_t /*vendorId*/, int32_t /*productId*/, int32_t /*reserved1*/,
                        int32_t /*reserved2*/, int32_t /*flag*/) {
    try {
        return CDorvelState::Instance().OpenNext();
    } catch (...) {
        return nullptr;
    }
}

int32_t CloseHIDDevice(void* handle) {
    try {
        return CDorvelState::Instance().Close(handle);
    } catch (...) {
        return 0;
    }
}

int32_t SetFeature(void* handle, const uint8_t* report, int32_t length) {
    try {
        return CDorvelState::Instance().SetFeature(handle, report, length);
    } catch (...) {
        return 0;
    }
}

int32_t GetFeature(void* handle, uint8_t* report, int32_t length) {
    try {
        return CDorvelState::Instance().GetFeature(handle, report, length);
    } catch (...) {
        return 0;
    }
}

int32_t HIDDeviceExist(int32_t vendorId, int32_t productId) {
    try {
        return CDorvelState::Instance().Exist(vendorId, productId);
    } catch (...) {
        return 0;
    }
}

int32_t GetHIDSerialNumber(void* handle, char* buffer, int32_t size) {
    try {
        return CDorvelState::Instance().SerialNumber(handle, buffer, size);
    } catch (...) {
        return 0;
    }
}
