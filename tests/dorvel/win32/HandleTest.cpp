// Handles on Windows' virtual bridges: opened only once the bridge has taken them in, a
// foreign handle left alone, and the pipe's security. What holds on every system is in
// HandleCases.cpp.

#include "platform/win32/UniqueHandle.h"
#include "tests/dorvel/win32/BridgeTest.h"
#include "tests/dorvel/win32/PipeReports.h"
#include "tests/support/win32/SuspendedProcess.h"

#include <aclapi.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

using HandleTest = CBridgeTest;

// A pipe connects while the bridge is not looking, and a report it sent before taking the
// handle in would be lost: a handle is open only once the bridge has taken it in.
TEST_F(HandleTest, ABridgeThatTakesNoHandleInOpensNone) {
    CChildProcess& bridge = Attach("a");
    {
        const CSuspendedProcess stopped(static_cast<DWORD>(bridge.Pid()));
        ASSERT_TRUE(stopped.Valid());
        EXPECT_EQ(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    }
    void* hHandle = Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
    ASSERT_NE(hHandle, nullptr);
    // Taken in at open: what the bridge sends next reaches it.
    ASSERT_EQ(WriteReport(hHandle, OutputReport("first")), ERROR_SUCCESS);
    EXPECT_EQ(ReadReport(hHandle, 5s).vBytes, InputReport("first"));
}

TEST_F(HandleTest, ForeignValuesAreRefusedAndLeftAlone) {
    const CUniqueHandle hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hEvent.Get()), 0);
    EXPECT_TRUE(::SetEvent(hEvent.Get())) << "the library closed a handle it never gave out";
    std::uint8_t report[9]{};
    EXPECT_EQ(m_api.pfnSetFeature(hEvent.Get(), report, 9), 0);
    EXPECT_EQ(m_api.pfnGetFeature(hEvent.Get(), report, 9), 0);
}

// The user this test runs as.
std::vector<std::uint8_t> OurTokenUser() {
    HANDLE hToken = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &hToken);
    const CUniqueHandle token(hToken);
    DWORD nSize = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &nSize);
    std::vector<std::uint8_t> vBuffer(nSize);
    ::GetTokenInformation(token.Get(), TokenUser, vBuffer.data(), nSize, &nSize);
    return vBuffer;
}

// Pipe names can be listed, and a pipe's default security lets everyone read: the
// bridge's pipe must let only its own user in.
TEST_F(HandleTest, OnlyTheBridgesUserMayOpenItsPipe) {
    Attach("a");
    void* hHandle = OpenAt(0);
    ASSERT_NE(hHandle, nullptr);
    PACL pDacl = nullptr;
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    ASSERT_EQ(::GetSecurityInfo(hHandle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &pDacl, nullptr, &pDescriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(pDacl, nullptr);
    EXPECT_EQ(pDacl->AceCount, 1);
    void* pAce = nullptr;
    ASSERT_TRUE(::GetAce(pDacl, 0, &pAce));
    const auto* pAllowed = static_cast<const ACCESS_ALLOWED_ACE*>(pAce);
    EXPECT_EQ(pAllowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    std::vector<std::uint8_t> vUser = OurTokenUser();
    EXPECT_TRUE(::EqualSid(const_cast<DWORD*>(&pAllowed->SidStart),
                           reinterpret_cast<TOKEN_USER*>(vUser.data())->User.Sid));
    ::LocalFree(pDescriptor);
}

} // namespace
