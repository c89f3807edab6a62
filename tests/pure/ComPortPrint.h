#pragma once

#include "bridge/ComPortPolicy.h"

#include <ostream>

// How GoogleTest names a COM-PORT-OPTION request or a port's state in a failure.
inline void PrintTo(const ComPortRequest& request, std::ostream* os) {
    *os << "command " << static_cast<int>(request.eCommand) << " value " << request.nValue;
}

inline void PrintTo(const ComPortState& state, std::ostream* os) {
    *os << FormatUartSettings(state.uart) << (state.bDtr ? " DTR" : " no DTR")
        << (state.bRts ? " RTS" : " no RTS");
}
