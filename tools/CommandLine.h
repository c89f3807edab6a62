#pragma once

#include <cstddef>
#include <cstdio>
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

// Writes the line and flushes it, so that whoever watches the output (a script, a test)
// sees each line as it happens.
void PrintLine(std::FILE* pFile, const std::string& strLine);
