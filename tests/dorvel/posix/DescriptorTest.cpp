// Descriptors are counted here, so every bridge runs as a child process: a bridge in a
// thread of the test would open and close descriptors of its own meanwhile.

#include "tests/dorvel/posix/DorvelApi.h"
#include "tests/dorvel/posix/EnvironmentGuard.h"
#include "tests/dorvel/posix/PlantedSocket.h"
#include "tests/dorvel/posix/ReportIo.h"
#include "tests/dorvel/posix/ToolBridge.h"
#include "tests/support/TempDir.h"

#include "bridge/UartConfigReport.h"
#include "dorvel/posix/VirtualBridgeDir.h"
#include "platform/posix/HandleFd.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DescriptorTest : public testing::Test {
public:
    std::string BridgeDir() const { return m_dir.Path() + "/bridges"; }
    void StartBridge() { m_vTools.push_back(StartToolBridge({"--loopback"})); }
    void StopBridges() { m_vTools.clear(); }
    void* LastHandle() const { return m_vHandles.empty() ? nullptr : m_vHandles.back(); }
    void* Open() {
        void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
        if (hHandle != nullptr) {
            m_vHandles.push_back(hHandle);
        }
        return hHandle;
    }

protected:
    ~DescriptorTest() override {
        for (void* hHandle : m_vHandles) {
            m_api.pfnCloseHIDDevice(hHandle);
        }
    }

    const BridgeEntryPoints& m_api = Dorvel();
    CTempDir m_dir;
    CEnvironmentGuard m_env{"DORVEL_VIRTUAL_DIR", m_dir.Path() + "/bridges"};
    std::vector<std::unique_ptr<CChildProcess>> m_vTools;
    std::vector<void*> m_vHandles;
};

struct StdioCase {
    const char* name;
    std::vector<int> vClosed;
};

const StdioCase kStdioCases[] = {
    {"StandardInputClosed", {0}},
    {"AllThreeClosed", {0, 1, 2}},
};

class StdioClosedTest : public DescriptorTest, public testing::WithParamInterface<StdioCase> {};

TEST_P(StdioClosedTest, HandlesStayAboveTheStandardStreamsAndCloseOnExec) {
    StartBridge();
    std::vector<int> vSaved;
    for (const int nFd : GetParam().vClosed) {
        vSaved.push_back(::fcntl(nFd, F_DUPFD_CLOEXEC, 10));
        ::close(nFd);
    }
    void* hHandle = Open();
    std::vector<bool> vStillClosed;
    for (const int nFd : GetParam().vClosed) {
        vStillClosed.push_back(::fcntl(nFd, F_GETFD) < 0);
    }
    for (std::size_t i = 0; i < vSaved.size(); ++i) {
        ::dup2(vSaved[i], GetParam().vClosed[i]);
        ::close(vSaved[i]);
    }
    ASSERT_NE(hHandle, nullptr);
    EXPECT_GE(HandleFd(hHandle), 3);
    EXPECT_NE(::fcntl(HandleFd(hHandle), F_GETFD) & FD_CLOEXEC, 0);
    for (std::size_t i = 0; i < vStillClosed.size(); ++i) {
        EXPECT_TRUE(vStillClosed[i])
            << "the library left descriptor " << GetParam().vClosed[i] << " open";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StdioClosedTest, testing::ValuesIn(kStdioCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DescriptorTest, SecondCloseTouchesNoOtherDescriptor) {
    StartBridge();
    void* hHandle = Open();
    ASSERT_NE(hHandle, nullptr);
    const int nFd = HandleFd(hHandle);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
    // The number is free again, and something else of the process takes it.
    const CUniqueFd fdOther(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(fdOther.Get(), nFd);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 0);
    const UartConfigReport report = MakeUartConfigReport({});
    EXPECT_EQ(m_api.pfnSetFeature(hHandle, report.data(), 9), 0);
    EXPECT_GE(::fcntl(fdOther.Get(), F_GETFD), 0)
        << "the library closed a descriptor it did not own";
    m_vHandles.clear();
}

// Each case prepares a situation, then makes calls that must fail and leave no
// descriptor behind.
struct FailureCase {
    const char* name;
    std::function<void(DescriptorTest&)> prepare;
    std::function<void(DescriptorTest&, const BridgeEntryPoints&)> fail;
};

void ExpectNoBridge(DescriptorTest&, const BridgeEntryPoints& api) {
    EXPECT_EQ(api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
    EXPECT_EQ(api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
    EXPECT_EQ(api.pfnHIDDeviceExist(kVendor, kProduct), 0);
}

const FailureCase kFailureCases[] = {
    {"NoBridgeAttached", [](DescriptorTest&) {}, ExpectNoBridge},
    {"OtherIdentifiers", [](DescriptorTest& t) { t.StartBridge(); },
     [](DescriptorTest&, const BridgeEntryPoints& api) {
         EXPECT_EQ(api.pfnOpenFirstHIDDevice(kVendor, kProduct + 1, 0, 0, 1), nullptr);
         EXPECT_EQ(api.pfnHIDDeviceExist(kVendor, kProduct + 1), 0);
     }},
    {"PastTheLastBridge", [](DescriptorTest& t) { t.StartBridge(); },
     [](DescriptorTest&, const BridgeEntryPoints& api) {
         api.pfnCloseHIDDevice(api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
         EXPECT_EQ(api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
         EXPECT_EQ(api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
     }},
    {"SocketLeftByAKilledBridge",
     [](DescriptorTest& t) {
         ::mkdir(t.BridgeDir().c_str(), 0700);
         BindSocketAt(BridgeSocketPath(t.BridgeDir(), "stale"), true);
     },
     ExpectNoBridge},
    {"GroupWritableFolder",
     [](DescriptorTest& t) {
         t.StartBridge();
         ::chmod(t.BridgeDir().c_str(), 0770);
     },
     ExpectNoBridge},
    {"RefusedFeatureReport",
     [](DescriptorTest& t) {
         t.StartBridge();
         ASSERT_NE(t.Open(), nullptr);
     },
     [](DescriptorTest& t, const BridgeEntryPoints& api) {
         UartConfigReport report = MakeUartConfigReport({});
         report[7] = 3; // no such parity
         EXPECT_EQ(api.pfnSetFeature(t.LastHandle(), report.data(), 9), 0);
     }},
    {"FeatureAfterUnplug",
     [](DescriptorTest& t) {
         t.StartBridge();
         ASSERT_NE(t.Open(), nullptr);
         t.StopBridges();
     },
     [](DescriptorTest& t, const BridgeEntryPoints& api) {
         const UartConfigReport report = MakeUartConfigReport({});
         EXPECT_EQ(api.pfnSetFeature(t.LastHandle(), report.data(), 9), 0);
         UartConfigReport read{};
         EXPECT_EQ(api.pfnGetFeature(t.LastHandle(), read.data(), 9), 0);
     }},
    {"FeatureWithoutRoom", [](DescriptorTest& t) { t.StartBridge(); },
     [](DescriptorTest&, const BridgeEntryPoints& api) {
         void* hHandle = api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
         std::uint8_t nByte = 0;
         EXPECT_EQ(api.pfnGetFeature(hHandle, &nByte, 0), 0);
         EXPECT_EQ(api.pfnGetFeature(hHandle, nullptr, 9), 0);
         EXPECT_EQ(api.pfnSetFeature(hHandle, nullptr, 9), 0);
         EXPECT_EQ(api.pfnSetFeature(hHandle, &nByte, -1), 0);
         api.pfnCloseHIDDevice(hHandle);
     }},
};

class FailureTest : public DescriptorTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, LeavesNoDescriptorOpen) {
    GetParam().prepare(*this);
    const std::size_t nBefore = OpenDescriptorCount();
    GetParam().fail(*this, m_api);
    EXPECT_EQ(OpenDescriptorCount(), nBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A bridge socket whose server runs as another user: the file looks right (bound by us),
// only the server's credentials tell.
TEST_F(DescriptorTest, ServerOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "running a server as another user needs root";
    }
    ::mkdir(BridgeDir().c_str(), 0700);
    CUniqueFd fdSocket = BindSocketAt(BridgeSocketPath(BridgeDir(), "foreign"), false);
    ASSERT_TRUE(fdSocket.IsValid());
    std::array<int, 2> aReady{};
    ASSERT_EQ(::pipe2(aReady.data(), O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The credentials a client sees are taken when the server listens.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0 ||
            ::listen(fdSocket.Get(), 8) != 0) {
            ::_exit(1);
        }
        [[maybe_unused]] const ssize_t nWritten = ::write(aReady[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    fdSocket.Reset();
    ::close(aReady[1]);
    char chReady = 0;
    ASSERT_EQ(::read(aReady[0], &chReady, 1), 1) << "the server did not start";
    ::close(aReady[0]);
    const std::size_t nBefore = OpenDescriptorCount();
    EXPECT_EQ(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1), nullptr);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
    EXPECT_EQ(OpenDescriptorCount(), nBefore);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace
