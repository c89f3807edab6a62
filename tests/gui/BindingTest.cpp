#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What lies beside the program as libDorvel.so, when it is not a build's library.
enum class EFile { None, NotALibrary, Elf32 };

struct BindingCase {
    const char* name;
    const char* programName; // the probe's file name in its folder
    const char* libraryFrom; // folder under bin/ of the library copied beside it, or none
    const char* expectedMessage;
    // A working library lies in the folder the program is started in, not beside it.
    bool libraryInWorkingFolder = false;
    EFile eFile = EFile::None;
    // What the debug trace says after "PATH cannot be loaded: PATH: ", the loader's
    // reason; none when the library loaded.
    const char* expectedReason = nullptr;
};

void PrintTo(const BindingCase& c, std::ostream* pOut) {
    *pOut << c.name;
}

constexpr const char* kMissing = "cannot open shared object file: No such file or directory";

const BindingCase kBindingCases[] = {
    {"NoLibraryBesideTheProgram", "Foo.exe", nullptr, "Foo|Failed to load dll!", false, EFile::None,
     kMissing},
    {"LibraryLacksGetFeature", "probe", "lacks-get-feature", "probe|Failed to get DLL function!"},
    {"LibraryLacksHIDDeviceExist", "probe", "lacks-hid-device-exist",
     "probe|Failed to get DLL function!"},
    {"LibraryOnlyInTheWorkingFolder", "probe", nullptr, "probe|Failed to load dll!", true,
     EFile::None, kMissing},
    {"LibraryIsNoElfFile", "probe", nullptr, "probe|Failed to load dll!", false, EFile::NotALibrary,
     "invalid ELF header"},
    {"LibraryIs32Bit", "probe", nullptr, "probe|Failed to load dll!", false, EFile::Elf32,
     "wrong ELF class: ELFCLASS32"},
};

// A file that starts as a 32-bit x86 shared object does: the loader reads the identifier
// bytes of its ELF header, finds the class of another architecture and goes no further.
std::string Elf32Header() {
    std::string bytes(256, '\0');
    const unsigned char ident[] = {0x7F, 'E', 'L', 'F', 1 /* ELFCLASS32 */, 1 /* LSB */, 1};
    bytes.replace(0, sizeof ident, reinterpret_cast<const char*>(ident), sizeof ident);
    bytes[16] = 3; // e_type ET_DYN
    bytes[18] = 3; // e_machine EM_386
    bytes[20] = 1; // e_version
    return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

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
    const fs::path library = fs::path(dir.Path()) / "libDorvel.so";
    if (c.eFile == EFile::NotALibrary) {
        WriteFile(library, std::string(200, 'x'));
    } else if (c.eFile == EFile::Elf32) {
        WriteFile(library, Elf32Header());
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
    // The box cannot tell a missing file from a damaged one; the trace says which.
    if (c.expectedReason != nullptr) {
        const std::string trace = "trace " + library.string() +
                                  " cannot be loaded: " + library.string() + ": " +
                                  c.expectedReason;
        EXPECT_EQ(probe.WaitForLine("trace", 0, std::chrono::seconds(1)), trace) << probe.Summary();
    } else {
        for (const std::string& line : probe.Lines()) {
            EXPECT_FALSE(line.starts_with("trace")) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bindings, BindingTest, testing::ValuesIn(kBindingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
