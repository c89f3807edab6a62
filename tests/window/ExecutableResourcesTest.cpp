// What Tavrin.exe carries as resources, read from the file as Explorer and the loader read
// them: the version block, the manifest, and the icon in every size of res/icon/.
#include "res/Resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Tavrin.exe lies beside the test program.
std::wstring ProgramPath() {
    wchar_t szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring strPath = szPath;
    return strPath.substr(0, strPath.find_last_of(L'\\') + 1) + L"Tavrin.exe";
}

// Lets the smart pointer release the module when a test ends, also when a failed ASSERT returns
// early.
struct ModuleFree {
    void operator()(HMODULE hModule) const { ::FreeLibrary(hModule); }
};
using ModuleData = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// The program's image, for its resources only: nothing of it runs.
ModuleData LoadProgramData() {
    return ModuleData(::LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// The view points into the loaded module and copies nothing, so it must not outlive the ModuleData
// it came from. A resource that is not found gives an empty view, which the callers check before
// they read.
std::string_view ResourceBytes(HMODULE hModule, LPCWSTR pszName, LPCWSTR pszType) {
    HRSRC hInfo = ::FindResourceW(hModule, pszName, pszType);
    if (hInfo == nullptr) {
        return {};
    }
    return {static_cast<const char*>(::LockResource(::LoadResource(hModule, hInfo))),
            ::SizeofResource(hModule, hInfo)};
}

TEST(ExecutableResourcesTest, VersionBlockIsTheProjectsVersion) {
    const std::wstring strPath = ProgramPath();
    // The call only sets this to zero; it is there because the signature has the parameter.
    DWORD nHandle = 0;
    const DWORD nSize = ::GetFileVersionInfoSizeW(strPath.c_str(), &nHandle);
    ASSERT_GT(nSize, 0u);
    std::vector<char> vBlock(nSize);
    ASSERT_TRUE(::GetFileVersionInfoW(strPath.c_str(), 0, nSize, vBlock.data()));

    // VerQueryValueW hands back pointers into vBlock, here and in the loop below, so the vector
    // has to stay alive and unchanged while they are read.
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT nFixed = 0;
    ASSERT_TRUE(::VerQueryValueW(vBlock.data(), L"\\", reinterpret_cast<void**>(&pFixed), &nFixed));
    // MAKELONG takes the low word first: (0, 1) is major 1, minor 0, and (1, 0) in the LS half is
    // build 0, revision 1, together 1.0.0.1.
    EXPECT_EQ(pFixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(pFixed->dwFileVersionLS, MAKELONG(1, 0));
    EXPECT_EQ(pFixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(pFixed->dwProductVersionLS, MAKELONG(1, 0));
    EXPECT_EQ(pFixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // The first element is spelled std::pair because the list's element type is deduced from it;
    // the bare braces after it convert to that type.
    for (const auto& [name, expected] : {std::pair{L"FileVersion", std::wstring(L"1.0.0.1")},
                                         {L"ProductVersion", L"1.0.0.1"},
                                         {L"ProductName", L"Tavrin"},
                                         {L"OriginalFilename", L"Tavrin.exe"}}) {
        wchar_t* pszValue = nullptr;
        UINT nLength = 0;
        // The string table's key is its language and code page in hex: 0409 is US English, 04B0 is
        // 1200, Unicode.
        const std::wstring strKey = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        ASSERT_TRUE(::VerQueryValueW(vBlock.data(), strKey.c_str(),
                                     reinterpret_cast<void**>(&pszValue), &nLength))
            << strKey;
        EXPECT_EQ(std::wstring(pszValue), expected);
    }
}

TEST(ExecutableResourcesTest, ManifestAsksForCommonControls6AsInvokerAndDpiAwareness) {
    const ModuleData module = LoadProgramData();
    ASSERT_NE(module, nullptr);
    // Type 24 is RT_MANIFEST, and ID 1 is the one Windows reads for a program's own manifest.
    const std::string_view manifest =
        ResourceBytes(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(manifest.empty());
    // The parts are matched as plain text, so the manifest's attribute order, spacing and quotes
    // count too.
    for (const char* pszPart :
         {R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
          R"(requestedExecutionLevel level="asInvoker")", "PerMonitorV2", "true/pm"}) {
        EXPECT_NE(manifest.find(pszPart), std::string_view::npos) << pszPart;
    }
}

// The icon group names an image for each size, and the loader picks the matching one.
TEST(ExecutableResourcesTest, IconHasEverySizeOfItsImages) {
    const ModuleData module = LoadProgramData();
    ASSERT_NE(module, nullptr);
    // Type 14 is RT_GROUP_ICON, the directory of the images rather than their pixels.
    const std::string_view group =
        ResourceBytes(module.get(), MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14));
    // The header must be there before its count is read from bytes 4 and 5.
    ASSERT_GE(group.size(), 6u);
    // A group: reserved, type 1, count, then 14 bytes an image, width first (0 for 256).
    const auto* pBytes = reinterpret_cast<const unsigned char*>(group.data());
    // The count is little-endian: bytes 04 00 give 4, and the group must then be 6 + 4 * 14 = 62
    // bytes. The exact size keeps the loop's reads inside it.
    const int nCount = pBytes[4] | (pBytes[5] << 8);
    ASSERT_EQ(group.size(), 6u + 14u * static_cast<std::size_t>(nCount));
    std::vector<int> vSizes;
    for (int i = 0; i < nCount; ++i) {
        const int nWidth = pBytes[6 + 14 * i];
        vSizes.push_back(nWidth == 0 ? 256 : nWidth);
    }
    // The order counts as well as the sizes, since the vector follows the group's entries.
    EXPECT_EQ(vSizes, (std::vector<int>{24, 32, 48, 256}));
    for (const int nSize : vSizes) {
        HANDLE hIcon = ::LoadImageW(module.get(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                    nSize, nSize, LR_DEFAULTCOLOR);
        ASSERT_NE(hIcon, nullptr) << nSize;
        // GetIconInfo creates new bitmaps for the caller, so both are deleted below, apart from
        // the icon itself.
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(static_cast<HICON>(hIcon), &info));
        // An icon without a colour bitmap is measured by its mask, which has the same width.
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap,
                     &bitmap);
        EXPECT_EQ(bitmap.bmWidth, nSize);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(static_cast<HICON>(hIcon));
    }
}

} // namespace
