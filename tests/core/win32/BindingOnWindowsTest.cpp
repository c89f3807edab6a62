// The companion library's binding over LoadLibraryW and GetProcAddress, and the module path
// it is looked for at, on libraries that are not bridges' but every Windows system has.
#include "bridge/BridgeLibrary.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// GetSystemDirectoryW returns the length without the terminating null, so folder + nLength ends
// the copy exactly. The path has no trailing backslash, hence the one added before name.
std::u16string SystemLibraryPath(const char16_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT nLength = ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::u16string(folder, folder + nLength) + u"\\" + name;
}

TEST(ModulePathTest, TheLibraryIsLookedForBesideTheExecutable) {
    wchar_t exe[MAX_PATH];
    const DWORD nLength = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // Zero means that the call failed and exe holds no path; the checks below would then compare
    // against nothing.
    ASSERT_GT(nLength, 0u);
    const std::u16string exePath(exe, exe + nLength);
    EXPECT_EQ(GetModulePath(AfxGetInstanceHandle()), exePath);
    // The + 1 keeps the backslash: C:\t\a.exe gives C:\t\, to which the library's name is appended
    // directly.
    const std::u16string folder = exePath.substr(0, exePath.find_last_of(u'\\') + 1);
    EXPECT_EQ(MakeModulePath(AfxGetInstanceHandle(), kBridgeLibraryName), folder + u"Dorvel.dll");
}

TEST(BindingOnWindowsTest, AMissingFileIsNoLibrary) {
    CBridgeLibrary library;
    EXPECT_EQ(library.Bind(SystemLibraryPath(u"no-such-library-here.dll")),
              BridgeBinding::NoLibrary);
    EXPECT_FALSE(library.IsBound());
    EXPECT_FALSE(GetLastLoadError().empty()) << "the system says why";
}

TEST(BindingOnWindowsTest, ANameWithoutAFolderIsNotSearchedFor) {
    CBridgeLibrary library;
    // kernel32.dll is loaded in every process: a search would find it.
    EXPECT_EQ(library.Bind(u"kernel32.dll"), BridgeBinding::NoLibrary);
}

TEST(BindingOnWindowsTest, ALibraryWithoutTheEntryPointsIsRefused) {
    CBridgeLibrary library;
    // The full path names a file that does load, so this result is told apart from NoLibrary: the
    // file was there, its functions were not.
    EXPECT_EQ(library.Bind(SystemLibraryPath(u"kernel32.dll")), BridgeBinding::MissingFunction);
    EXPECT_FALSE(library.IsBound());
    EXPECT_EQ(library.OpenFirst(0), nullptr) << "nothing is called unbound";
}

TEST(ModuleProcTest, FindsAnExportedFunctionByName) {
    const HMODULE hKernel = LoadModule(SystemLibraryPath(u"kernel32.dll"));
    ASSERT_NE(hKernel, nullptr);
    using PFN_GetCurrentProcessId = DWORD(WINAPI*)();
    // The pointer's type must match the function's real signature and WINAPI calling convention,
    // as the cast checks neither.
    const auto pfn =
        reinterpret_cast<PFN_GetCurrentProcessId>(GetModuleProc(hKernel, "GetCurrentProcessId"));
    ASSERT_NE(pfn, nullptr);
    // The process identifier stays the same for the life of the process, so equal results show
    // that the pointer found by name reaches the working function.
    EXPECT_EQ(pfn(), ::GetCurrentProcessId());
    EXPECT_EQ(GetModuleProc(hKernel, "NoSuchEntryPoint"), nullptr);
}

} // namespace
