/*
 * Decides what a client's serial-port request changes and what the client is told in return.
 * RequestedComPortState gives the state the client wants, and ComPortAnswer words the reply from
 * the state that really holds, so the caller settles between the two calls whether the wanted
 * state came into force. Both work on values alone: nothing is sent to the bridge or stored here.
 */
#include "bridge/ComPortPolicy.h"

namespace {

// The answer to SET-CONTROL: the state of what the request was about.
EComPortControl ControlInForce(EComPortControl eControl, const ComPortState& inForce) {
    // Cases are grouped by subject, so a query and an order about the same line get the same
    // answer: DtrOn (8) is answered with DtrOff (9) while bDtr is false.
    switch (eControl) {
    case EComPortControl::AskBreak:
    case EComPortControl::BreakOn:
    case EComPortControl::BreakOff:
        // ComPortState holds no BREAK, so even BreakOn (5) is answered with BreakOff (6).
        return EComPortControl::BreakOff;
    case EComPortControl::AskDtr:
    case EComPortControl::DtrOn:
    case EComPortControl::DtrOff:
        return inForce.bDtr ? EComPortControl::DtrOn : EComPortControl::DtrOff;
    case EComPortControl::AskRts:
    case EComPortControl::RtsOn:
    case EComPortControl::RtsOff:
        return inForce.bRts ? EComPortControl::RtsOn : EComPortControl::RtsOff;
    case EComPortControl::AskInboundFlow:
    case EComPortControl::InboundFlowNone:
    case EComPortControl::InboundFlowXonXoff:
    case EComPortControl::InboundFlowHardware:
    case EComPortControl::InboundFlowDtr:
        return EComPortControl::InboundFlowNone;
    default:
        // The outbound flow values end here, FlowDcd (17) and FlowDsr (19) among them, although
        // they are numbered apart from the others.
        return EComPortControl::FlowNone;
    }
}

// Translates by name, not by number, so the two parity enums need not agree in their values;
// whatever is neither odd nor even is told as none.
std::uint32_t ParityInForce(EParity eParity) {
    const EComPortParity eAnswer = eParity == EParity::Odd    ? EComPortParity::Odd
                                   : eParity == EParity::Even ? EComPortParity::Even
                                                              : EComPortParity::None;
    return static_cast<std::uint32_t>(eAnswer);
}

} // namespace

ComPortState RequestedComPortState(const ComPortState& now, const ComPortRequest& request) {
    // Starting from a copy means that a request with no effect returns a state equal to now, which
    // the caller can detect by comparing.
    ComPortState wanted = now;
    switch (request.eCommand) {
    case EComPortCommand::SetBaudRate:
        // 0 is the query for the rate; stored, it would replace the real rate with 0.
        if (request.nValue != 0) {
            wanted.uart.nBaud = request.nValue;
        }
        break;
    case EComPortCommand::SetParity:
        switch (static_cast<EComPortParity>(request.nValue)) {
        case EComPortParity::None:
            wanted.uart.eParity = EParity::None;
            break;
        case EComPortParity::Odd:
            wanted.uart.eParity = EParity::Odd;
            break;
        case EComPortParity::Even:
            wanted.uart.eParity = EParity::Even;
            break;
        // The query, mark and space leave the parity alone, and ComPortAnswer then reports the one
        // still in force.
        default:
            break;
        }
        break;
    case EComPortCommand::SetStopSize:
        // The query (0) and one and a half (3) match neither branch, so the stop bits stay.
        if (request.nValue == static_cast<std::uint32_t>(EComPortStopSize::One)) {
            wanted.uart.nStopBits = 1;
        } else if (request.nValue == static_cast<std::uint32_t>(EComPortStopSize::Two)) {
            wanted.uart.nStopBits = 2;
        }
        break;
    case EComPortCommand::SetControl:
        switch (static_cast<EComPortControl>(request.nValue)) {
        case EComPortControl::DtrOn:
        case EComPortControl::DtrOff:
            // Only the two DTR orders reach this line, so one comparison settles both: 8 gives
            // true, 9 false.
            wanted.bDtr = request.nValue == static_cast<std::uint32_t>(EComPortControl::DtrOn);
            break;
        case EComPortControl::RtsOn:
        case EComPortControl::RtsOff:
            wanted.bRts = request.nValue == static_cast<std::uint32_t>(EComPortControl::RtsOn);
            break;
        // Queries, BREAK and flow control store nothing; ControlInForce answers them.
        default:
            break;
        }
        break;
    default:
        // The data size is always 8, and the rest changes nothing of the bridge.
        break;
    }
    return wanted;
}

ComPortRequest ComPortAnswer(const ComPortRequest& request, const ComPortState& inForce) {
    switch (request.eCommand) {
    case EComPortCommand::SetBaudRate:
        // With 9600 in force after a refused 115200, the client reads 9600 here and knows the
        // outcome.
        return {request.eCommand, inForce.uart.nBaud};
    case EComPortCommand::SetDataSize:
        // A client that asked for 7 is told 8, the size in force.
        return {request.eCommand, static_cast<std::uint32_t>(kUartDataBits)};
    case EComPortCommand::SetParity:
        return {request.eCommand, ParityInForce(inForce.uart.eParity)};
    case EComPortCommand::SetStopSize:
        return {request.eCommand,
                static_cast<std::uint32_t>(inForce.uart.nStopBits == 2 ? EComPortStopSize::Two
                                                                       : EComPortStopSize::One)};
    case EComPortCommand::SetControl:
        return {request.eCommand, static_cast<std::uint32_t>(ControlInForce(
                                      static_cast<EComPortControl>(request.nValue), inForce))};
    default:
        // The masks and the purge are answered as asked.
        return request;
    }
}
