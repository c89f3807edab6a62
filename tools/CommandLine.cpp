/*
 * Walks a command line one argument at a time, handing each to a callback that answers taken,
 * refused or not known. The index is shared by reference: a callback that takes a value moves it
 * onto that value, and the loop's own increment then steps past it. The first refusal ends the
 * walk, with its reason in strError.
 */
#include "tools/CommandLine.h"

bool TakeValue(std::span<const char* const> args, std::size_t& i, std::string& strValue,
               const char* pszWhat, std::string& strError) {
    const std::string_view option = args[i];
    if (!strValue.empty()) {
        strError = std::string(option) + " given twice";
        return false;
    }
    // The bound is tested first, so a last argument with nothing after it is refused without
    // reading past the end.
    if (i + 1 >= args.size() || *args[i + 1] == '\0') {
        strError = std::string(option) + " needs " + pszWhat;
        return false;
    }
    strValue = args[++i];
    return true;
}

bool TakeFlag(std::string_view option, bool& bFlag, std::string& strError) {
    if (bFlag) {
        strError = std::string(option) + " given twice";
        return false;
    }
    bFlag = true;
    return true;
}

bool TakeOptions(std::span<const char* const> args, const OptionTaker& takeOption,
                 std::string& strError) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const std::optional<bool> taken = takeOption(arg, i);
        if (taken.has_value()) {
            // The callback has set strError itself, so it is not overwritten here.
            if (!*taken) {
                return false;
            }
        } else if (arg.starts_with("-")) {
            strError = "unknown option " + std::string(arg);
            return false;
        } else {
            strError = "unexpected argument " + std::string(arg);
            return false;
        }
    }
    return true;
}

void PrintLine(std::FILE* pFile, const std::string& strLine) {
    std::fputs(strLine.c_str(), pFile);
    std::fputc('\n', pFile);
    std::fflush(pFile);
}
