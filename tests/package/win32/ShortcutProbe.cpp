// Opens a shortcut as the shell does when the user picks it: reads the target and the
// working folder from the .lnk file through the shell's IShellLinkW, starts the target in
// that folder, and waits for it to end.
//
//   target: C:\Program Files\Tavrin\Tavrin.exe
//   folder: C:\Program Files\Tavrin
//   started
//   ended: 0
//
// Usage: shortcut_probe LINK. Exit status 0 when the target was started and ended, 1
// otherwise, with the reason on stderr: a target that is not there fails to start, as the
// shell's "Path not found" does.
#include "platform/SystemError.h"
#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

// COM for this thread, for as long as the probe runs.
class CComScope {
public:
    CComScope() : m_hResult(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;
    ~CComScope() {
        if (SUCCEEDED(m_hResult)) {
            ::CoUninitialize();
        }
    }
    HRESULT Result() const { return m_hResult; }

private:
    HRESULT m_hResult;
};

// Releases one COM interface on every path.
template <class T> class CComPtr {
public:
    CComPtr() = default;
    CComPtr(const CComPtr&) = delete;
    CComPtr& operator=(const CComPtr&) = delete;
    ~CComPtr() {
        if (m_p != nullptr) {
            m_p->Release();
        }
    }
    T* operator->() const { return m_p; }
    T** Out() { return &m_p; }

private:
    T* m_p = nullptr;
};

struct Shortcut {
    std::wstring strTarget;
    std::wstring strFolder;
    std::wstring strArguments;
};

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t ch : text) {
        narrow += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return narrow;
}

std::string ErrorText(DWORD dwError) {
    const std::u16string text = SystemErrorText(static_cast<int>(dwError));
    return Narrow(std::wstring(text.begin(), text.end())) + " (error " + std::to_string(dwError) +
           ")";
}

int Fail(const std::string& strWhy) {
    std::fprintf(stderr, "shortcut_probe: %s\n", strWhy.c_str());
    return 1;
}

// The shortcut's fields as the shell reads them; false with the reason in strError.
bool ReadShortcut(const wchar_t* pszLink, Shortcut& shortcut, std::string& strError) {
    CComPtr<IShellLinkW> link;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(link.Out()));
    if (FAILED(hr)) {
        strError = "no shell link object";
        return false;
    }
    CComPtr<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()));
    if (FAILED(hr) || FAILED(hr = file->Load(pszLink, STGM_READ))) {
        strError = "the shortcut cannot be read";
        return false;
    }
    wchar_t szText[MAX_PATH] = {};
    // SLGP_RAWPATH: the target as the file holds it, environment strings left alone.
    if (FAILED(link->GetPath(szText, MAX_PATH, nullptr, SLGP_RAWPATH))) {
        strError = "the shortcut has no target path";
        return false;
    }
    shortcut.strTarget = szText;
    szText[0] = L'\0';
    link->GetWorkingDirectory(szText, MAX_PATH);
    shortcut.strFolder = szText;
    szText[0] = L'\0';
    link->GetArguments(szText, MAX_PATH);
    shortcut.strArguments = szText;
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return Fail("usage: shortcut_probe LINK");
    }
    const CComScope com;
    if (FAILED(com.Result())) {
        return Fail("COM cannot start");
    }
    Shortcut shortcut;
    std::string strError;
    if (!ReadShortcut(argv[1], shortcut, strError)) {
        return Fail(strError);
    }
    std::printf("target: %s\nfolder: %s\n", Narrow(shortcut.strTarget).c_str(),
                Narrow(shortcut.strFolder).c_str());
    std::fflush(stdout);

    // As the shell starts a shortcut's program: its path quoted as the first argument,
    // the shortcut's arguments after it, in the shortcut's working folder (none: the
    // shell's own).
    std::wstring strCommand = L"\"" + shortcut.strTarget + L"\"";
    if (!shortcut.strArguments.empty()) {
        strCommand += L" " + shortcut.strArguments;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(shortcut.strTarget.c_str(), strCommand.data(), nullptr, nullptr, FALSE, 0,
                          nullptr,
                          shortcut.strFolder.empty() ? nullptr : shortcut.strFolder.c_str(),
                          &startup, &process)) {
        return Fail("the target cannot be started: " + ErrorText(::GetLastError()));
    }
    const CUniqueHandle hProcess(process.hProcess);
    const CUniqueHandle hThread(process.hThread);
    std::printf("started\n");
    std::fflush(stdout);
    ::WaitForSingleObject(hProcess.Get(), INFINITE);
    DWORD dwExit = 0;
    ::GetExitCodeProcess(hProcess.Get(), &dwExit);
    std::printf("ended: %lu\n", static_cast<unsigned long>(dwExit));
    return 0;
}
