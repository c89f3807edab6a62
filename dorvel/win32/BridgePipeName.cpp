/*
 * Makes the random pipe names of virtual bridges and recognises them again. MakeBridgePipeName and
 * IsBridgePipeName share the prefix and the identifier's length, so a change to either constant
 * applies to both.
 */
#include "dorvel/win32/BridgePipeName.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::wstring_view kPipePrefix = L"\\\\.\\pipe\\dorvel-";
constexpr std::size_t kIdBytes = 16;

// Lower case only, as MakeBridgePipeName writes no other digits.
bool IsHexDigit(wchar_t ch) {
    return (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'f');
}

} // namespace

std::wstring MakeBridgePipeName() {
    std::array<std::uint8_t, kIdBytes> id{};
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, id.data(), static_cast<ULONG>(id.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        // Without random bytes there is no name: the caller must check for an empty one.
        return {};
    }
    constexpr std::wstring_view kDigits = L"0123456789abcdef";
    std::wstring strName(kPipePrefix);
    for (const std::uint8_t nByte : id) {
        // High half first: the byte 0xA7 becomes "a7".
        strName += kDigits[nByte >> 4];
        strName += kDigits[nByte & 0xF];
    }
    return strName;
}

std::wstring ControlPipeName(const std::wstring& strPipe) {
    return strPipe + L"-control";
}

bool IsBridgePipeName(std::wstring_view name) {
    // The prefix has 16 characters and the identifier 2 * 16 digits, so a name has exactly 48; a
    // control pipe's name is longer and fails.
    if (!name.starts_with(kPipePrefix) || name.size() != kPipePrefix.size() + 2 * kIdBytes) {
        return false;
    }
    return std::ranges::all_of(name.substr(kPipePrefix.size()), IsHexDigit);
}
