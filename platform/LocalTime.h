#pragma once

#include <ctime>

// The local calendar time of a moment, in the system's time zone. Each system's part
// implements it, as each has its own thread-safe form of localtime.
std::tm LocalCalendarTime(std::time_t when);
