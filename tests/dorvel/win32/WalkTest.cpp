// The walk over Windows' virtual bridges by their files: files of bridges that are gone
// or that name another pipe, and a name taken or taken over. What holds on every system
// is in WalkCases.cpp.

#include "tests/dorvel/win32/BridgeTest.h"

#include "platform/win32/UniqueHandle.h"

#include <filesystem>
#include <fstream>

namespace {

class BridgeFileWalkTest : public CBridgeTest {
protected:
    // The walk opens the bridge named strName next: its log shows one more "open".
    void ExpectOpened(void* hHandle, const std::string& strName, std::size_t nOpensBefore) {
        // A fatal failure leaves only this helper; the calling test goes on.
        ASSERT_NE(hHandle, nullptr) << "expected " << strName;
        // The line comes from another process, so it gets up to 2 s (200 times 10 ms) to appear.
        for (int nTry = 0; nTry < 200 && Bridge(strName).CountLines("open") <= nOpensBefore;
             ++nTry) {
            ::Sleep(10);
        }
        // Exactly one more: a bridge opened twice in one step fails here.
        EXPECT_EQ(Bridge(strName).CountLines("open"), nOpensBefore + 1) << strName;
    }
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // library looks at it.
    void WriteStaleFile(const std::string& strName) {
        // A pipe name of the right shape that no bridge serves, as a killed bridge leaves.
        std::ofstream(std::filesystem::path(Dir()) / (strName + ".bridge"))
            << "\\\\.\\pipe\\dorvel-00000000000000000000000000000000\r\n";
    }
};

TEST_F(BridgeFileWalkTest, FileOfAGoneBridgeIsSkipped) {
    WriteStaleFile("0-gone");
    Attach("a");
    WriteStaleFile("b-gone");
    void* hHandle = Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
    ExpectOpened(hHandle, "a", 0);
    EXPECT_EQ(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
}

// A file may name only a bridge's pipe: one that names any other pipe, even a served one,
// never reaches a handle.
TEST_F(BridgeFileWalkTest, FileNamingAnotherPipeIsIgnored) {
    const wchar_t* pszForeign = L"\\\\.\\pipe\\tavrin-test-foreign";
    const CUniqueHandle hServer(::CreateNamedPipeW(
        pszForeign, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
        PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr));
    ASSERT_TRUE(hServer.IsValid());
    std::ofstream(std::filesystem::path(Dir()) / "foreign.bridge")
        << "\\\\.\\pipe\\tavrin-test-foreign\r\n";
    EXPECT_EQ(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
}

TEST_F(BridgeFileWalkTest, ExistCountsOnlyABridgeThatAnswers) {
    WriteStaleFile("gone");
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
    Attach("live");
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 1);
    Detach("live");
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
}

TEST_F(BridgeFileWalkTest, SecondBridgeOfTheSameNameIsRefused) {
    Attach("twin");
    CChildProcess second(BinDir() + "\\virtual-bridge.exe", {"--loopback", "--serial", "twin"});
    EXPECT_EQ(second.Stop(), 1);
    EXPECT_EQ(second.Lines(), std::vector<std::string>{});
    EXPECT_NE(OpenAt(0), nullptr);
    EXPECT_EQ(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
}

TEST_F(BridgeFileWalkTest, NameOfAKilledBridgeIsTakenOver) {
    WriteStaleFile("a");
    Attach("a");
    EXPECT_NE(OpenAt(0), nullptr);
}

} // namespace
