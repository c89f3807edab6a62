// Open File and Write TX when memory runs out: each says so in a message box, sends or
// replaces nothing, and the program goes on. The dialog runs in a child process whose
// address space is limited once it is up.
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A sanitizer's runtime maps terabytes of shadow memory, so no address-space limit can be
// set under it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitApplies = false;
#else
constexpr bool kLimitApplies = true;
#endif

class LowMemoryTest : public testing::Test {
protected:
    void SetUp() override {
        if (!kLimitApplies) {
            GTEST_SKIP() << "an address-space limit cannot apply under a sanitizer";
        }
    }

    CTempDir m_dir;
};

TEST_F(LowMemoryTest, AFileLargerThanMemoryIsRefusedAndTheTextKept) {
    // A sparse file: 64 GiB long, nothing stored.
    const fs::path path = fs::path(m_dir.Path()) / "huge.txt";
    std::ofstream(path) << "01 02 03\n";
    fs::resize_file(path, std::uintmax_t{64} << 30);

    CChildProcess probe(BinDir() + "/low_memory_probe", {"open", path.string()},
                        {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_FALSE(probe.WaitForLine("done", 0, std::chrono::seconds(30)).empty()) << probe.Summary();
    EXPECT_EQ(probe.CountLines("message Failed to open file!"), 1u) << probe.Summary();
    EXPECT_EQ(probe.CountLines("tx 01 02"), 1u) << probe.Summary();
}

struct WriteCase {
    const char* name;
    const char* mode; // the probe's
};

class LowMemoryWriteTest : public LowMemoryTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(LowMemoryWriteTest, AWriteWithoutMemorySendsNothingAndTheProgramGoesOn) {
    CVirtualBridges bridges;
    bridges.Attach({"--loopback"});
    CChildProcess probe(BinDir() + "/low_memory_probe", {GetParam().mode},
                        {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_FALSE(probe.WaitForLine("done", 0, std::chrono::seconds(60)).empty()) << probe.Summary();
    EXPECT_EQ(probe.CountLines("running 1"), 1u) << probe.Summary();
    EXPECT_EQ(
        probe.CountLines("message Not enough memory to convert the TX text: nothing was sent."), 1u)
        << probe.Summary();
    EXPECT_EQ(probe.CountLines("rx lines after the long text 1"), 1u) << probe.Summary();
    EXPECT_EQ(probe.CountLines("rx first line after the long text "), 1u) << probe.Summary();
    EXPECT_EQ(probe.CountLines("rx first line after the short text 01 02 "), 1u) << probe.Summary();
    EXPECT_EQ(probe.Lines().size(), 6u) << "no other message box: " << probe.Summary();
}

const WriteCase kWriteCases[] = {
    {"ReadingTheBox", "write"},
    {"Converting", "write-taken-in"},
};

INSTANTIATE_TEST_SUITE_P(Stages, LowMemoryWriteTest, testing::ValuesIn(kWriteCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
