#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct BindingCase {
    const char* name;
    const char* programName; // the probe's file name in its folder
    const char* libraryFrom; // folder under bin/ of the library copied beside it, or none
    const char* expectedMessage;
    // A working library lies in the folder the program is started in, not beside it.
    bool libraryInWorkingFolder = false;
};

const BindingCase kBindingCases[] = {
    {"NoLibraryBesideTheProgram", "Foo.exe", nullptr, "Foo|Failed to load dll!"},
    {"LibraryLacksGetFeature", "probe", "lacks-get-feature", "probe|Failed to get DLL function!"},
    {"LibraryLacksHIDDeviceExist", "probe", "lacks-hid-device-exist",
     "probe|Failed to get DLL function!"},
    {"LibraryOnlyInTheWorkingFolder", "probe", nullptr, "probe|Failed to load dll!", true},
};

class BindingTest : public testing::TestWithParam<BindingCase> {};

// The program runs from a folder of its own, so only what lies beside it can be found;
// libDorvel.so in the build's bin folder, on the loader's path, must not be, nor a copy in
// the folder it is started in.
TEST_P(BindingTest, FailedBindingShowsItsMessageAndLeavesTheListsEmpty) {
    const BindingCase& c = GetParam();
    CTempDir dir;
    const fs::path program = fs::path(dir.Path()) / c.programName;
    fs::copy_file(fs::path(BinDir()) / "binding_probe", program);
    if (c.libraryFrom != nullptr) {
        fs::copy_file(fs::path(BinDir()) / c.libraryFrom / "libDorvel.so",
                      fs::path(dir.Path()) / "libDorvel.so");
    }
    CTempDir workingDir;
    if (c.libraryInWorkingFolder) {
        fs::copy_file(fs::path(BinDir()) / "libDorvel.so",
                      fs::path(workingDir.Path()) / "libDorvel.so");
    }
    CChildProcess probe(program.string(), {},
                        {{"LD_LIBRARY_PATH", BinDir()}, {"QT_QPA_PLATFORM", "offscreen"}},
                        workingDir.Path());
    ASSERT_FALSE(probe.WaitForLine("devices after refresh", 0, std::chrono::seconds(30)).empty())
        << probe.Summary();
    probe.WaitForLine("message");
    EXPECT_EQ(probe.CountLines("open 1"), 1u);
    EXPECT_EQ(probe.CountLines("devices 0"), 1u);
    EXPECT_EQ(probe.CountLines("rx 0"), 1u);
    EXPECT_EQ(probe.CountLines("devices after refresh 0"), 1u);
    EXPECT_EQ(probe.CountLines(std::string("message ") + c.expectedMessage), 1u);
    EXPECT_EQ(probe.WaitForLine("message", 0, std::chrono::seconds(1)),
              std::string("message ") + c.expectedMessage);
}

INSTANTIATE_TEST_SUITE_P(Bindings, BindingTest, testing::ValuesIn(kBindingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
