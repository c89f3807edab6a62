/*
 * Collects the names that the built library exports by running nm and parsing its output. A failed
 * command throws, so a caller never takes it for a library without exports.
 */
#include "tests/dorvel/LibraryExports.h"

#include "tests/support/TempDir.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <stdexcept>

std::set<std::string> LibraryExports() {
    const std::string strCommand = "nm -D --defined-only " + BinDir() + "/libDorvel.so";
    std::FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (pPipe == nullptr) {
        throw std::runtime_error("cannot run " + strCommand);
    }
    std::string strOutput;
    std::array<char, 4096> buffer{};
    while (const std::size_t nRead = std::fread(buffer.data(), 1, buffer.size(), pPipe)) {
        strOutput.append(buffer.data(), nRead);
    }
    // The exit status is known only here, after all output has been read.
    if (::pclose(pPipe) != 0) {
        throw std::runtime_error(strCommand + " failed");
    }
    std::set<std::string> setNames;
    std::istringstream lines(strOutput);
    for (std::string strLine; std::getline(lines, strLine);) {
        // In a line such as "0000000000001139 T Foo" the last space precedes the name, and the
        // character before that space is the type.
        const std::size_t nSpace = strLine.rfind(' ');
        const std::string strType = strLine.substr(nSpace - 1, 1);
        const std::string strName = strLine.substr(nSpace + 1);
        // Version nodes of the linker script show as absolute symbols.
        if (strType != "A") {
            setNames.insert(strName);
        }
    }
    return setNames;
}
