/*
 * Builds small PE headers in memory and checks what ModuleMachine reads from them: the machine
 * number, or nothing when the bytes are too short or a signature is wrong. PeHeader makes a
 * well-formed header, Changed spoils one byte of it, and the table of cases feeds both to a single
 * parameterized test. A separate test covers the text that ModuleMachineName gives for a machine
 * number.
 */
#include "platform/ModuleMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The first bytes of a PE file: "MZ", the signature's offset at 0x3C, and at that offset
// "PE\0\0" and the machine, little-endian.
std::vector<std::uint8_t> PeHeader(std::uint16_t nMachine, std::uint32_t nSignature = 0x80,
                                   std::size_t nSize = 0x200) {
    std::vector<std::uint8_t> header(nSize, 0);
    header[0] = 'M';
    header[1] = 'Z';
    // Lowest byte first: an offset of 0x80 is stored as 80 00 00 00.
    for (int i = 0; i < 4; ++i) {
        header[0x3C + i] = static_cast<std::uint8_t>(nSignature >> (8 * i));
    }
    // The signature and the machine take six bytes, so offset 0x40 needs a size of 0x46. With a
    // 64-bit size_t the sum for 0xFFFFFFFE does not wrap, and nothing is written outside the
    // vector.
    if (std::size_t{nSignature} + 6 <= nSize) {
        header[nSignature] = 'P';
        header[nSignature + 1] = 'E';
        header[nSignature + 4] = static_cast<std::uint8_t>(nMachine);
        header[nSignature + 5] = static_cast<std::uint8_t>(nMachine >> 8);
    }
    return header;
}

struct MachineCase {
    const char* name;
    std::vector<std::uint8_t> header;
    std::optional<std::uint16_t> expected;
};

void PrintTo(const MachineCase& c, std::ostream* os) {
    *os << c.name;
}

// Works on its own copy; nAt must lie inside the bytes, as it is not checked.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> bytes, std::size_t nAt,
                                  std::uint8_t nValue) {
    bytes[nAt] = nValue;
    return bytes;
}

// With the signature at 0x80, changing 0x81 spoils the 'E' and changing 0x83 the second of the two
// zeros after it.
const MachineCase kMachineCases[] = {
    {"X86Library", PeHeader(0x014C), 0x014C},
    {"X64Library", PeHeader(0x8664), 0x8664},
    {"Arm64Library", PeHeader(0xAA64), 0xAA64},
    {"SignatureRightAfterTheDosHeader", PeHeader(0x014C, 0x40, 0x46), 0x014C},
    {"EndsInsideTheMachineField", PeHeader(0x014C, 0x40, 0x45), std::nullopt},
    {"EndsBeforeTheSignatureOffset", std::vector<std::uint8_t>{'M', 'Z', 0, 0}, std::nullopt},
    {"SignatureOffsetBeyondTheBytes", PeHeader(0x014C, 0x400), std::nullopt},
    {"SignatureOffsetThatWouldWrap", PeHeader(0x014C, 0xFFFFFFFE), std::nullopt},
    {"NoMzAtTheStart", Changed(PeHeader(0x014C), 0, 'X'), std::nullopt},
    {"NoPeSignature", Changed(PeHeader(0x014C), 0x81, 'X'), std::nullopt},
    {"SignatureWithoutItsZeros", Changed(PeHeader(0x014C), 0x83, 1), std::nullopt},
    {"AnElfFile", std::vector<std::uint8_t>(64, 0x7F), std::nullopt},
};

class ModuleMachineTest : public testing::TestWithParam<MachineCase> {};

TEST_P(ModuleMachineTest, ReadsTheCoffHeadersMachine) {
    EXPECT_EQ(ModuleMachine(GetParam().header), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Headers, ModuleMachineTest, testing::ValuesIn(kMachineCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ModuleMachineNameTest, NamesTheMachinesWindowsRunsOn) {
    EXPECT_EQ(ModuleMachineName(0x014C), u"x86");
    EXPECT_EQ(ModuleMachineName(0x8664), u"x64");
    EXPECT_EQ(ModuleMachineName(0x01C4), u"ARM");
    EXPECT_EQ(ModuleMachineName(0xAA64), u"ARM64");
    EXPECT_EQ(ModuleMachineName(0x0200), u"machine 0x0200"); // Itanium
    // Three hex digits are padded to four: 0xEBC becomes 0x0EBC.
    EXPECT_EQ(ModuleMachineName(0xEBC), u"machine 0x0EBC");
}

} // namespace
