#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// What GetHIDSerialNumber stored and returned, asked with a buffer of nSize bytes inside a
// larger one filled with a mark, so that a write past nSize shows. The same checks on both
// systems' libraries.
struct SerialAnswer {
    std::int32_t nResult = -1;
    std::string strStored; // within the nSize bytes, up to the first NUL
    bool bPastTheBuffer = false;

    bool operator==(const SerialAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SerialAnswer& answer);

using PFN_SerialNumberOf = std::int32_t (*)(void* handle, char* buffer, std::int32_t size);

SerialAnswer AskSerial(PFN_SerialNumberOf pfnGetHIDSerialNumber, void* hHandle, std::int32_t nSize);

// Buffer sizes around the serial number "SN-0042" (7 bytes, 8 with its NUL).
struct SerialBufferCase {
    const char* name;
    std::int32_t nSize;
    std::int32_t nResult;
    const char* stored; // what the buffer holds up to its first NUL
};

// The answer a library that keeps to the contract gives: nothing past the buffer.
inline SerialAnswer ExpectedAnswer(const SerialBufferCase& bufferCase) {
    return {bufferCase.nResult, bufferCase.stored, false};
}

inline constexpr const char* kBufferCaseSerial = "SN-0042";

// With no room at all (size 0 or less) nothing can be stored, not even the empty text.
inline constexpr SerialBufferCase kSerialBufferCases[] = {
    {"Roomy", 64, 7, "SN-0042"}, {"ExactlyTheTextAndItsNul", 8, 7, "SN-0042"},
    {"OneByteShort", 7, 0, ""},  {"OneByte", 1, 0, ""},
    {"NoRoom", 0, 0, ""},        {"ANegativeSize", -5, 0, ""},
};
