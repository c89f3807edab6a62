/*
 * Finds the termios constant for a baud rate by exact match in a fixed table.
 */
#include "platform/posix/TermiosSpeed.h"

#include <array>
#include <termios.h>
#include <type_traits>

namespace {

// The header declares the result as unsigned int without including <termios.h>; this stops the
// build where speed_t is another type.
static_assert(std::is_same_v<speed_t, unsigned int>, "the header gives speeds as unsigned int");

struct NamedRate {
    std::uint32_t nBaud;
    speed_t speed;
};

// The count must match the rows: an extra row does not build, and a missing one leaves a zero row
// that a rate of 0 would match.
constexpr std::array<NamedRate, 30> kNamedRates{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

} // namespace

std::optional<unsigned int> TermiosSpeedOf(std::uint32_t nBaud) {
    for (const NamedRate& rate : kNamedRates) {
        // There is no rounding: 115200 gives B115200, while 115201 gives an empty result.
        if (rate.nBaud == nBaud) {
            return rate.speed;
        }
    }
    return std::nullopt;
}
