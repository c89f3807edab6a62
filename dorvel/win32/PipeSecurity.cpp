#include "dorvel/win32/PipeSecurity.h"

#include "dorvel/win32/WinText.h"
#include "platform/win32/UniqueHandle.h"

#include <sddl.h>

#include <vector>

namespace {

// The user this process runs as, as an SDDL string such as S-1-5-21-...; empty on failure.
std::wstring ProcessUserSid() {
    HANDLE hToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &hToken)) {
        return {};
    }
    const CUniqueHandle token(hToken);
    DWORD nSize = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &nSize);
    std::vector<std::uint8_t> vBuffer(nSize);
    wchar_t* pszSid = nullptr;
    if (nSize == 0 ||
        !::GetTokenInformation(token.Get(), TokenUser, vBuffer.data(), nSize, &nSize) ||
        !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(vBuffer.data())->User.Sid,
                                  &pszSid)) {
        return {};
    }
    std::wstring strSid(pszSid);
    ::LocalFree(pszSid);
    return strSid;
}

} // namespace

bool CPipeSecurity::Make(std::string& strError) {
    const std::wstring strSid = ProcessUserSid();
    // A protected DACL with one entry: all access for this user, and nothing for others.
    const std::wstring strSddl = L"D:P(A;;GA;;;" + strSid + L")";
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (strSid.empty() || !::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                              strSddl.c_str(), SDDL_REVISION_1, &pDescriptor, nullptr)) {
        strError = "cannot make the pipes' security: " + SystemReason(::GetLastError());
        return false;
    }
    m_pDescriptor.reset(pDescriptor);
    m_attributes = {sizeof(SECURITY_ATTRIBUTES), pDescriptor, FALSE};
    return true;
}
