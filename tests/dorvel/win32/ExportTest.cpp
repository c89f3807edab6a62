#include "tests/dorvel/win32/DorvelExports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <set>
#include <string>

namespace {

// The names the application looks up, in its order: the maker's six, then our own.
constexpr std::array<const char*, 7> kEntryPoints{
    "OpenFirstHIDDevice", "OpenNextHIDDevice", "CloseHIDDevice",    "SetFeature",
    "GetFeature",         "HIDDeviceExist",    "GetHIDSerialNumber"};

// The names in a loaded module's export directory, read from its PE headers.
std::set<std::string> ExportedNames(HMODULE hModule) {
    const auto* pBase = reinterpret_cast<const std::uint8_t*>(hModule);
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* pExports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(pBase + directory.VirtualAddress);
    const auto* pNames = reinterpret_cast<const DWORD*>(pBase + pExports->AddressOfNames);
    std::set<std::string> setNames;
    for (DWORD i = 0; i < pExports->NumberOfNames; ++i) {
        setNames.emplace(reinterpret_cast<const char*>(pBase + pNames[i]));
    }
    return setNames;
}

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

TEST(ExportTest, ExportsItsNamesAndNothingElse) {
    EXPECT_EQ(ExportedNames(Dorvel().hModule),
              std::set<std::string>(kEntryPoints.begin(), kEntryPoints.end()));
}

TEST(ExportTest, DecoratedAndUnknownNamesAreNotFound) {
    const HMODULE hModule = Dorvel().hModule;
    for (const char* pszName : {"_OpenFirstHIDDevice", "OpenFirstHIDDevice@20", "OpenHIDDevice"}) {
        EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)), nullptr) << pszName;
    }
}

TEST(ExportTest, TheLibraryIsTheFileBesideTheProgram) {
    std::array<wchar_t, MAX_PATH> szPath{};
    const DWORD nLength = ::GetModuleFileNameW(Dorvel().hModule, szPath.data(), MAX_PATH);
    EXPECT_EQ(Lower(std::wstring(szPath.data(), nLength)), Lower(DorvelPath()));
}

} // namespace
