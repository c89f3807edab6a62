#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The processor a Windows module is built for: the machine field of a Portable Executable
// file's COFF header. The file starts with "MZ"; the 32-bit value at offset 0x3C is the
// offset of the signature "PE\0\0", and the 16-bit little-endian machine follows it. A
// 64-bit program cannot load a library of another machine (ERROR_BAD_EXE_FORMAT), and its
// message box cannot tell that from a missing file: the trace names both machines.
inline constexpr std::uint16_t kMachineX86 = 0x014C;
inline constexpr std::uint16_t kMachineX64 = 0x8664;
inline constexpr std::uint16_t kMachineArm = 0x01C4; // ARMv7 Thumb-2, Windows on ARM's 32 bits
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;

// The machine of the module whose first bytes are header; none when they are not the
// start of a PE file or end before its machine field.
std::optional<std::uint16_t> ModuleMachine(std::span<const std::uint8_t> header);

// "x86", "x64", "ARM", "ARM64", else "machine 0x" and the value in four hexadecimal digits.
std::u16string ModuleMachineName(std::uint16_t nMachine);
