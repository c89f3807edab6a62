#include "bridge/ComPortPolicy.h"

#include "tests/pure/ComPortPrint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using ECmd = EComPortCommand;

const ComPortState k9600N1{{9600, 1, EParity::None}, true, true};
const ComPortState k9600O1{{9600, 1, EParity::Odd}, true, true};
const ComPortState k9600E1{{9600, 1, EParity::Even}, true, true};
const ComPortState k9600N2{{9600, 2, EParity::None}, true, true};
const ComPortState k115200N1{{115200, 1, EParity::None}, true, true};
const ComPortState k9600N1NoDtr{{9600, 1, EParity::None}, false, true};
const ComPortState k9600N1NoRts{{9600, 1, EParity::None}, true, false};

struct PolicyCase {
    const char* name;
    ComPortState now;
    ComPortRequest request;
    ComPortState wanted;
    bool bBridgeTakes;     // whether the bridge took the wanted UART settings
    std::uint32_t nAnswer; // the answer's value, with what is in force then
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

const PolicyCase kPolicyCases[] = {
    // The rate: any above 0 is asked of the bridge, and the answer is the one in force.
    {"BaudRateSet", k9600N1, {ECmd::SetBaudRate, 115200}, k115200N1, true, 115200},
    {"BaudRateAsked", k115200N1, {ECmd::SetBaudRate, 0}, k115200N1, true, 115200},
    {"BaudRateRefusedByTheBridge",
     k9600N1,
     {ECmd::SetBaudRate, 12345678},
     {{12345678, 1, EParity::None}, true, true},
     false,
     9600},

    // The data size is always 8.
    {"DataSizeEight", k9600N1, {ECmd::SetDataSize, 8}, k9600N1, true, 8},
    {"DataSizeSevenKeepsEight", k9600N1, {ECmd::SetDataSize, 7}, k9600N1, true, 8},
    {"DataSizeFiveKeepsEight", k9600N1, {ECmd::SetDataSize, 5}, k9600N1, true, 8},
    {"DataSizeAsked", k9600N1, {ECmd::SetDataSize, 0}, k9600N1, true, 8},

    // Parity: none, odd and even; mark and space keep what is in force.
    {"ParityOdd", k9600N1, {ECmd::SetParity, 2}, k9600O1, true, 2},
    {"ParityEven", k9600N1, {ECmd::SetParity, 3}, k9600E1, true, 3},
    {"ParityNone", k9600O1, {ECmd::SetParity, 1}, k9600N1, true, 1},
    {"ParityMarkKeepsEven", k9600E1, {ECmd::SetParity, 4}, k9600E1, true, 3},
    {"ParitySpaceKeepsNone", k9600N1, {ECmd::SetParity, 5}, k9600N1, true, 1},
    {"ParityAsked", k9600O1, {ECmd::SetParity, 0}, k9600O1, true, 2},
    {"ParityRefusedByTheBridge", k9600N1, {ECmd::SetParity, 3}, k9600E1, false, 1},

    // Stop bits: one or two; 1.5 keeps what is in force.
    {"StopSizeTwo", k9600N1, {ECmd::SetStopSize, 2}, k9600N2, true, 2},
    {"StopSizeOne", k9600N2, {ECmd::SetStopSize, 1}, k9600N1, true, 1},
    {"StopSizeOneAndHalfKeepsTwo", k9600N2, {ECmd::SetStopSize, 3}, k9600N2, true, 2},
    {"StopSizeAsked", k9600N1, {ECmd::SetStopSize, 0}, k9600N1, true, 1},

    // Flow control is always none, outbound (1) and inbound (14).
    {"FlowNone", k9600N1, {ECmd::SetControl, 1}, k9600N1, true, 1},
    {"FlowXonXoffAnsweredNone", k9600N1, {ECmd::SetControl, 2}, k9600N1, true, 1},
    {"FlowHardwareAnsweredNone", k9600N1, {ECmd::SetControl, 3}, k9600N1, true, 1},
    {"FlowDcdAnsweredNone", k9600N1, {ECmd::SetControl, 17}, k9600N1, true, 1},
    {"FlowDsrAnsweredNone", k9600N1, {ECmd::SetControl, 19}, k9600N1, true, 1},
    {"FlowAsked", k9600N1, {ECmd::SetControl, 0}, k9600N1, true, 1},
    {"InboundFlowHardwareAnsweredNone", k9600N1, {ECmd::SetControl, 16}, k9600N1, true, 14},
    {"InboundFlowDtrAnsweredNone", k9600N1, {ECmd::SetControl, 18}, k9600N1, true, 14},
    {"InboundFlowAsked", k9600N1, {ECmd::SetControl, 13}, k9600N1, true, 14},

    // BREAK is always off (6); DTR and RTS are kept as asked.
    {"BreakOnAnsweredOff", k9600N1, {ECmd::SetControl, 5}, k9600N1, true, 6},
    {"BreakAsked", k9600N1, {ECmd::SetControl, 4}, k9600N1, true, 6},
    {"DtrOff", k9600N1, {ECmd::SetControl, 9}, k9600N1NoDtr, true, 9},
    {"DtrOn", k9600N1NoDtr, {ECmd::SetControl, 8}, k9600N1, true, 8},
    {"DtrAsked", k9600N1NoDtr, {ECmd::SetControl, 7}, k9600N1NoDtr, true, 9},
    {"RtsOff", k9600N1, {ECmd::SetControl, 12}, k9600N1NoRts, true, 12},
    {"RtsOn", k9600N1NoRts, {ECmd::SetControl, 11}, k9600N1, true, 11},
    {"RtsAsked", k9600N1, {ECmd::SetControl, 10}, k9600N1, true, 11},

    // The masks and the purge are answered as asked.
    {"LineStateMask", k9600N1, {ECmd::SetLineStateMask, 0x55}, k9600N1, true, 0x55},
    {"ModemStateMask", k9600N1, {ECmd::SetModemStateMask, 0xFF}, k9600N1, true, 0xFF},
    {"PurgeBoth", k9600N1, {ECmd::PurgeData, 3}, k9600N1, true, 3},
};

class ComPortPolicyTest : public testing::TestWithParam<PolicyCase> {};

TEST_P(ComPortPolicyTest, AsksWhatTheBridgeTakesAndAnswersWhatIsInForce) {
    const PolicyCase& c = GetParam();
    const ComPortState wanted = RequestedComPortState(c.now, c.request);
    EXPECT_EQ(wanted, c.wanted);
    const ComPortState inForce = c.bBridgeTakes ? wanted : c.now;
    EXPECT_EQ(ComPortAnswer(c.request, inForce), (ComPortRequest{c.request.eCommand, c.nAnswer}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ComPortPolicyTest, testing::ValuesIn(kPolicyCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
