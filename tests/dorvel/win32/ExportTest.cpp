// Dorvel.dll's exports as GetProcAddress finds them, and the file it is. That it exports
// its names and nothing else is in ExportCases.cpp.

#include "tests/dorvel/LibraryExports.h"
#include "tests/dorvel/win32/DorvelExports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <string>

namespace {

// Windows file names normally ignore case, so two spellings of one path must compare equal.
std::wstring Lower(std::wstring text) {
    std::ranges::transform(text, text.begin(), [](wchar_t ch) { return std::towlower(ch); });
    return text;
}

TEST(ExportTest, EachEntryPointIsFoundByItsPlainName) {
    const HMODULE hModule = Dorvel().hModule;
    for (const char* pszName : kEntryPoints) {
        EXPECT_NE(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)), nullptr) << pszName;
    }
}

TEST(ExportTest, DecoratedAndUnknownNamesAreNotFound) {
    const HMODULE hModule = Dorvel().hModule;
    // A leading underscore and a trailing @20 are the marks of 32-bit calling conventions; 20
    // would be five arguments of 4 bytes each. The last name has no decoration and is simply not
    // an export.
    for (const char* pszName : {"_OpenFirstHIDDevice", "OpenFirstHIDDevice@20", "OpenHIDDevice"}) {
        EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)), nullptr) << pszName;
    }
}

TEST(ExportTest, TheLibraryIsTheFileBesideTheProgram) {
    std::array<wchar_t, MAX_PATH> szPath{};
    // The result is the number of characters without the terminator, and 0 on failure. A failed
    // call therefore gives an empty string, which cannot equal the expected path.
    const DWORD nLength = ::GetModuleFileNameW(Dorvel().hModule, szPath.data(), MAX_PATH);
    EXPECT_EQ(Lower(std::wstring(szPath.data(), nLength)), Lower(DorvelPath()));
}

} // namespace
