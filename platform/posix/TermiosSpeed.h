#pragma once

#include <cstdint>
#include <optional>

// The speed constant (B50 to B4000000) of a rate that has one: the only rates cfsetospeed
// takes, and the ones stty and terminal programs show by name. Empty for any other rate.
// The constant is the kernel's own code for the rate in c_cflag, so a termios2, whose
// header cannot be included together with <termios.h>, takes it as it is.
std::optional<unsigned int> TermiosSpeedOf(std::uint32_t nBaud);
