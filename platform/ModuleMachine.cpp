#include "platform/ModuleMachine.h"

#include <cstddef>

namespace {

constexpr std::size_t kSignatureOffsetField = 0x3C;

std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t nOffset,
                           std::size_t nSize) {
    std::uint32_t nValue = 0;
    for (std::size_t i = nSize; i-- > 0;) {
        nValue = (nValue << 8) | bytes[nOffset + i];
    }
    return nValue;
}

} // namespace

std::optional<std::uint16_t> ModuleMachine(std::span<const std::uint8_t> header) {
    if (header.size() < kSignatureOffsetField + 4 || header[0] != 'M' || header[1] != 'Z') {
        return std::nullopt;
    }
    const std::size_t nSignature = LittleEndian(header, kSignatureOffsetField, 4);
    // The signature's four bytes and the machine's two; a huge offset must not wrap.
    if (nSignature > header.size() || header.size() - nSignature < 6 || header[nSignature] != 'P' ||
        header[nSignature + 1] != 'E' || header[nSignature + 2] != 0 ||
        header[nSignature + 3] != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(LittleEndian(header, nSignature + 4, 2));
}

std::u16string ModuleMachineName(std::uint16_t nMachine) {
    switch (nMachine) {
    case kMachineX86:
        return u"x86";
    case kMachineX64:
        return u"x64";
    case kMachineArm:
        return u"ARM";
    case kMachineArm64:
        return u"ARM64";
    default:
        break;
    }
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string name = u"machine 0x";
    for (int nShift = 12; nShift >= 0; nShift -= 4) {
        name += kDigits[(nMachine >> nShift) & 0xF];
    }
    return name;
}
