// bench_connect: starts a connection of a running Tavrin.exe from outside, as a user would,
// for the bench, which measures the program from outside while a virtual bridge feeds it.
//
//   bench_connect BAUD-INDEX
//
// Waits for the main dialog and for a bridge in its device list, chooses the baud rate by
// its place in the list, and presses Start. Prints "connected" and exits 0 once the Start
// button has become the Stop button; 1 otherwise, with the reason on stderr.
#include "res/Resource.h"
#include "res/ResourceTypes.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 30s;

bool WaitFor(const std::function<bool()>& isDone) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!isDone()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::wstring Caption(int nId) {
    const ResourceTable& resources = GetModuleResources();
    const auto dialog = std::ranges::find(resources.dialogs, nId, &DialogTemplate::id);
    return dialog != resources.dialogs.end()
               ? std::wstring(dialog->caption.begin(), dialog->caption.end())
               : std::wstring();
}

std::wstring WindowText(HWND hWnd) {
    wchar_t text[64] = {};
    ::GetWindowTextW(hWnd, text, 64);
    return text;
}

int Fail(const char* pszWhy) {
    std::fprintf(stderr, "bench_connect: %s\n", pszWhy);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return Fail("usage: bench_connect BAUD-INDEX");
    }
    const int nBaud = std::atoi(argv[1]);
    // A dialog's window class is the dialog manager's own, #32770.
    const std::wstring strCaption = Caption(IDD_TAVRIN_DIALOG);
    HWND hDlg = nullptr;
    if (!WaitFor([&] {
            hDlg = ::FindWindowW(L"#32770", strCaption.c_str());
            return hDlg != nullptr && ::IsWindowVisible(hDlg) != FALSE;
        })) {
        return Fail("no main dialog appeared");
    }
    HWND hDevice = ::GetDlgItem(hDlg, IDC_COMBO_DEVICE);
    HWND hBaud = ::GetDlgItem(hDlg, IDC_COMBO_BAUD);
    HWND hStart = ::GetDlgItem(hDlg, IDC_BTN_START);
    if (!WaitFor([&] { return ::SendMessageW(hDevice, CB_GETCURSEL, 0, 0) >= 0; })) {
        return Fail("the dialog lists no bridge");
    }
    // The pick as the dropped list makes it: the selection, then the dialog told.
    if (::SendMessageW(hBaud, CB_SETCURSEL, static_cast<WPARAM>(nBaud), 0) == CB_ERR) {
        return Fail("no such baud rate in the list");
    }
    for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK}) {
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDC_COMBO_BAUD, code),
                       reinterpret_cast<LPARAM>(hBaud));
    }
    const std::wstring strStart = WindowText(hStart);
    if (!WaitFor([&] { return ::IsWindowEnabled(hStart) != FALSE; })) {
        return Fail("Start stays disabled");
    }
    ::SendMessageW(hStart, BM_CLICK, 0, 0);
    if (!WaitFor([&] { return WindowText(hStart) != strStart; })) {
        return Fail("the connection did not start");
    }
    std::printf("connected\n");
    return 0;
}
