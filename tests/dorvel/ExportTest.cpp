#include "tests/support/TempDir.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// The application binds the library by name; nothing else of it may leak out to clash
// with the application's own symbols.
TEST(ExportTest, LibraryExportsExactlyItsEntryPoints) {
    const std::string strCommand = "nm -D --defined-only " + BinDir() + "/libDorvel.so";
    std::FILE* pPipe = ::popen(strCommand.c_str(), "r");
    ASSERT_NE(pPipe, nullptr);
    std::string strOutput;
    std::array<char, 4096> buffer{};
    while (const std::size_t nRead = std::fread(buffer.data(), 1, buffer.size(), pPipe)) {
        strOutput.append(buffer.data(), nRead);
    }
    ASSERT_EQ(::pclose(pPipe), 0) << strCommand;
    std::set<std::string> setNames;
    std::istringstream lines(strOutput);
    for (std::string strLine; std::getline(lines, strLine);) {
        const std::size_t nSpace = strLine.rfind(' ');
        const std::string strType = strLine.substr(nSpace - 1, 1);
        const std::string strName = strLine.substr(nSpace + 1);
        // Version nodes of the linker script show as absolute symbols.
        if (strType != "A") {
            setNames.insert(strName);
        }
    }
    EXPECT_EQ(setNames, (std::set<std::string>{"CloseHIDDevice", "GetFeature", "GetHIDSerialNumber",
                                               "HIDDeviceExist", "OpenFirstHIDDevice",
                                               "OpenNextHIDDevice", "SetFeature"}));
}

} // namespace
