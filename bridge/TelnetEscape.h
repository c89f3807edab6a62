#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Telnet's commands (RFC 854): each follows IAC, 0xFF; a data byte 0xFF goes as IAC IAC.
inline constexpr std::uint8_t kTelnetIac = 0xFF;
inline constexpr std::uint8_t kTelnetDont = 0xFE;
inline constexpr std::uint8_t kTelnetDo = 0xFD;
inline constexpr std::uint8_t kTelnetWont = 0xFC;
inline constexpr std::uint8_t kTelnetWill = 0xFB;
inline constexpr std::uint8_t kTelnetSb = 0xFA; // subnegotiation begins: IAC SB option ...
inline constexpr std::uint8_t kTelnetSe = 0xF0; // ... IAC SE ends it

// The 8-bit path of RFC 856, which a serial port's bytes need both ways.
inline constexpr std::uint8_t kTelnetBinary = 0;

// Appends bytes for the peer as Telnet data: each 0xFF doubled, so that none reads as a
// command. At most twice as many bytes as given.
void AppendTelnetData(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

// Appends IAC <command> <option>, one of WILL, WONT, DO and DONT.
void AppendTelnetOption(std::vector<std::uint8_t>& out, std::uint8_t nCommand,
                        std::uint8_t nOption);

// Appends IAC SB <option> <payload> IAC SE, with each 0xFF of the payload doubled.
void AppendTelnetSubnegotiation(std::vector<std::uint8_t>& out, std::uint8_t nOption,
                                std::span<const std::uint8_t> payload);
