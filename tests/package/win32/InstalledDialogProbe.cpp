// Meets an installed Tavrin.exe from outside, as another program on the desktop would:
// waits for its main dialog, prints the bridges its device list holds and the companion
// library its process loaded, then closes the dialog and prints how the program ended.
//
//   devices: 1 2 ...
//   library: C:\Program Files\Tavrin\Dorvel.dll
//   exit: 0
//
// Exit status 0 when all of that could be learned, 1 otherwise, with the reason on stderr.
#include "res/Resource.h"
#include "res/ResourceTypes.h"

#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kWindowWait = 60s;
constexpr DWORD kExitWaitMs = 30000;

std::wstring MainDialogCaption() {
    const ResourceTable& resources = GetModuleResources();
    const auto dialog =
        std::ranges::find(resources.dialogs, IDD_TAVRIN_DIALOG, &DialogTemplate::id);
    return {dialog->caption.begin(), dialog->caption.end()};
}

HWND WaitForDialog(const std::wstring& strCaption) {
    const auto deadline = std::chrono::steady_clock::now() + kWindowWait;
    while (std::chrono::steady_clock::now() < deadline) {
        // A dialog's window class is the dialog manager's own, #32770; it is shown once
        // its initialisation has filled its controls.
        HWND hDlg = ::FindWindowW(L"#32770", strCaption.c_str());
        if (hDlg != nullptr && ::IsWindowVisible(hDlg)) {
            return hDlg;
        }
        std::this_thread::sleep_for(50ms);
    }
    return nullptr;
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t ch : text) {
        narrow += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return narrow;
}

// The items of a combo box in another process: the system carries CB_GETLBTEXT across.
std::vector<std::wstring> ComboItems(HWND hCombo) {
    std::vector<std::wstring> vItems;
    const LRESULT nCount = ::SendMessageW(hCombo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < nCount; ++i) {
        const LRESULT nLength = ::SendMessageW(hCombo, CB_GETLBTEXTLEN, i, 0);
        if (nLength < 0) {
            break;
        }
        std::wstring item(static_cast<std::size_t>(nLength) + 1, L'\0');
        ::SendMessageW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<std::size_t>(nLength));
        vItems.push_back(item);
    }
    return vItems;
}

// The full path of the process's module of that file name, or empty.
std::wstring LoadedModule(HANDLE hProcess, const std::wstring& strName) {
    std::vector<HMODULE> vModules(256);
    DWORD nNeeded = 0;
    if (!::EnumProcessModulesEx(hProcess, vModules.data(),
                                static_cast<DWORD>(vModules.size() * sizeof(HMODULE)), &nNeeded,
                                LIST_MODULES_ALL)) {
        return {};
    }
    vModules.resize(std::min<std::size_t>(vModules.size(), nNeeded / sizeof(HMODULE)));
    for (HMODULE hModule : vModules) {
        wchar_t szPath[MAX_PATH] = {};
        if (::GetModuleFileNameExW(hProcess, hModule, szPath, MAX_PATH) == 0) {
            continue;
        }
        const wchar_t* pszSlash = std::wcsrchr(szPath, L'\\');
        if (::lstrcmpiW(pszSlash != nullptr ? pszSlash + 1 : szPath, strName.c_str()) == 0) {
            return szPath;
        }
    }
    return {};
}

int Fail(const char* pszWhy) {
    std::fprintf(stderr, "installed_dialog_probe: %s\n", pszWhy);
    return 1;
}

} // namespace

int main() {
    HWND hDlg = WaitForDialog(MainDialogCaption());
    if (hDlg == nullptr) {
        return Fail("no main dialog appeared");
    }
    DWORD nPid = 0;
    ::GetWindowThreadProcessId(hDlg, &nPid);
    const CUniqueHandle hProcess(
        ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, nPid));
    if (!hProcess.IsValid()) {
        return Fail("the dialog's process cannot be opened");
    }

    std::string strDevices;
    for (const std::wstring& item : ComboItems(::GetDlgItem(hDlg, IDC_COMBO_DEVICE))) {
        strDevices.append(" ").append(Narrow(item));
    }
    std::printf("devices:%s\n", strDevices.c_str());
    std::printf("library: %s\n", Narrow(LoadedModule(hProcess.Get(), L"Dorvel.dll")).c_str());
    std::fflush(stdout);

    // As the window's close button does.
    ::PostMessageW(hDlg, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(hProcess.Get(), kExitWaitMs) != WAIT_OBJECT_0) {
        return Fail("the program still runs after its dialog was closed");
    }
    DWORD nExit = 0;
    ::GetExitCodeProcess(hProcess.Get(), &nExit);
    std::printf("exit: %lu\n", static_cast<unsigned long>(nExit));
    return 0;
}
