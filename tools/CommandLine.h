#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Steps of the tools' command-line parsers. Each takes the option at args[i]; false with
// the reason in strError.

// The value of an option that needs one, as the next argument; i moves past it. Refused
// when it is missing, empty, or strValue already holds one.
bool TakeValue(std::span<const char* const> args, std::size_t& i, std::string& strValue,
               const char* pszWhat, std::string& strError);

// A flag given once.
bool TakeFlag(std::string_view option, bool& bFlag, std::string& strError);

// Takes the option at args[i] if it is one of its own, moving i past its value: whether it
// took it well, or nullopt when the option is not one it knows.
using OptionTaker = std::function<std::optional<bool>(std::string_view option, std::size_t& i)>;

// Gives each argument in turn to takeOption, and refuses one that it does not know as an
// unknown option or an unexpected argument; false at the first refusal.
bool TakeOptions(std::span<const char* const> args, const OptionTaker& takeOption,
                 std::string& strError);

// Writes the line and flushes it, so that whoever watches the output (a script, a test)
// sees each line as it happens.
void PrintLine(std::FILE* pFile, const std::string& strLine);
