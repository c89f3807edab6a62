#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ADDR:PORT as the TCP server writes it: an IPv6 address in brackets ("[::1]:4000"), so
// that its colons are not taken for the port's.
std::string TcpEndpointText(std::string_view strAddress, std::uint16_t nPort);
