#include "bridge/ComPortOption.h"

#include "tests/pure/ComPortPrint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct ParseCase {
    const char* name;
    Bytes payload; // the command and its value, as between IAC SB 44 and IAC SE
    std::optional<ComPortRequest> request;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

const ParseCase kParseCases[] = {
    {"SignatureAsked", {0}, ComPortRequest{EComPortCommand::Signature, 0}},
    {"BaudRateMostSignificantFirst",
     {1, 0x00, 0x01, 0xC2, 0x00},
     ComPortRequest{EComPortCommand::SetBaudRate, 115200}},
    {"BaudRateHighest",
     {1, 0xFF, 0xFF, 0xFF, 0xFF},
     ComPortRequest{EComPortCommand::SetBaudRate, 0xFFFFFFFF}},
    {"BaudRateAsked", {1, 0, 0, 0, 0}, ComPortRequest{EComPortCommand::SetBaudRate, 0}},
    {"DataSizeAsked", {2, 0}, ComPortRequest{EComPortCommand::SetDataSize, 0}},
    {"DataSizeFive", {2, 5}, ComPortRequest{EComPortCommand::SetDataSize, 5}},
    {"DataSizeEight", {2, 8}, ComPortRequest{EComPortCommand::SetDataSize, 8}},
    {"ParityAsked", {3, 0}, ComPortRequest{EComPortCommand::SetParity, 0}},
    {"ParitySpace", {3, 5}, ComPortRequest{EComPortCommand::SetParity, 5}},
    {"StopSizeAsked", {4, 0}, ComPortRequest{EComPortCommand::SetStopSize, 0}},
    {"StopSizeOneAndHalf", {4, 3}, ComPortRequest{EComPortCommand::SetStopSize, 3}},
    {"ControlAskFlow", {5, 0}, ComPortRequest{EComPortCommand::SetControl, 0}},
    {"ControlDsrFlow", {5, 19}, ComPortRequest{EComPortCommand::SetControl, 19}},
    {"LineStateMask", {10, 0xFF}, ComPortRequest{EComPortCommand::SetLineStateMask, 0xFF}},
    {"ModemStateMask", {11, 0}, ComPortRequest{EComPortCommand::SetModemStateMask, 0}},
    {"PurgeReceive", {12, 1}, ComPortRequest{EComPortCommand::PurgeData, 1}},
    {"PurgeBoth", {12, 3}, ComPortRequest{EComPortCommand::PurgeData, 3}},

    {"EmptyPayload", {}, std::nullopt},
    {"SignatureOfTheClientIsTold", {0, 'p', 'y'}, std::nullopt},
    {"BaudRateTooShort", {1, 0, 0, 0x25}, std::nullopt},
    {"BaudRateTooLong", {1, 0, 0, 0x25, 0x80, 0}, std::nullopt},
    {"DataSizeWithoutValue", {2}, std::nullopt},
    {"DataSizeFour", {2, 4}, std::nullopt},
    {"DataSizeNine", {2, 9}, std::nullopt},
    {"DataSizeTwoBytes", {2, 8, 8}, std::nullopt},
    {"ParityBeyondSpace", {3, 6}, std::nullopt},
    {"StopSizeBeyondOneAndHalf", {4, 4}, std::nullopt},
    {"ControlBeyondDsrFlow", {5, 20}, std::nullopt},
    {"PurgeNothing", {12, 0}, std::nullopt},
    {"PurgeBeyondBoth", {12, 4}, std::nullopt},
    {"NotifyLineStateIsTheServers", {6, 0}, std::nullopt},
    {"FlowSuspendIsTheServers", {8}, std::nullopt},
    {"AnswerCodeOfTheServer", {101, 0, 0, 0x25, 0x80}, std::nullopt},
    {"UnknownCommand", {13, 0}, std::nullopt},
};

class ParseComPortRequestTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseComPortRequestTest, ReadsTheRequest) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseComPortRequest(c.payload), c.request);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseComPortRequestTest, testing::ValuesIn(kParseCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The server's answers, each written out as it goes on the wire.
struct AnswerCase {
    const char* name;
    ComPortRequest answer;
    Bytes wire;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

const AnswerCase kAnswerCases[] = {
    {"BaudRate",
     {EComPortCommand::SetBaudRate, 115200},
     {0xFF, 0xFA, 44, 101, 0x00, 0x01, 0xC2, 0x00, 0xFF, 0xF0}},
    {"BaudRateWithIacDoubled",
     {EComPortCommand::SetBaudRate, 0xFF00FF},
     {0xFF, 0xFA, 44, 101, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xF0}},
    {"DataSize", {EComPortCommand::SetDataSize, 8}, {0xFF, 0xFA, 44, 102, 8, 0xFF, 0xF0}},
    {"Parity", {EComPortCommand::SetParity, 3}, {0xFF, 0xFA, 44, 103, 3, 0xFF, 0xF0}},
    {"StopSize", {EComPortCommand::SetStopSize, 2}, {0xFF, 0xFA, 44, 104, 2, 0xFF, 0xF0}},
    {"Control", {EComPortCommand::SetControl, 1}, {0xFF, 0xFA, 44, 105, 1, 0xFF, 0xF0}},
    {"LineStateMaskWithIacDoubled",
     {EComPortCommand::SetLineStateMask, 0xFF},
     {0xFF, 0xFA, 44, 110, 0xFF, 0xFF, 0xFF, 0xF0}},
    {"ModemStateMask",
     {EComPortCommand::SetModemStateMask, 0x30},
     {0xFF, 0xFA, 44, 111, 0x30, 0xFF, 0xF0}},
    {"Purge", {EComPortCommand::PurgeData, 2}, {0xFF, 0xFA, 44, 112, 2, 0xFF, 0xF0}},
};

class ComPortAnswerWireTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(ComPortAnswerWireTest, EncodesTheAnswer) {
    const AnswerCase& c = GetParam();
    Bytes out{'x'};
    AppendComPortAnswer(out, c.answer);
    Bytes expected{'x'};
    expected.insert(expected.end(), c.wire.begin(), c.wire.end());
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComPortAnswerWireTest, testing::ValuesIn(kAnswerCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ComPortSignatureTest, CarriesTheTextAsItStands) {
    Bytes out;
    AppendComPortSignature(out, "Tavrin bridge-tty 1.0.0");
    EXPECT_EQ(out,
              (Bytes{0xFF, 0xFA, 44,  100, 'T', 'a', 'v', 'r', 'i', 'n', ' ', 'b', 'r',  'i', 'd',
                     'g',  'e',  '-', 't', 't', 'y', ' ', '1', '.', '0', '.', '0', 0xFF, 0xF0}));
}

TEST(ComPortSignatureTest, DoublesAnIacInTheText) {
    Bytes out;
    AppendComPortSignature(out, "a\xFF");
    EXPECT_EQ(out, (Bytes{0xFF, 0xFA, 44, 100, 'a', 0xFF, 0xFF, 0xFF, 0xF0}));
}

} // namespace
