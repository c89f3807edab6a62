// dialog_shots: takes pictures of a running Tavrin.exe from outside, as a reviewer would.
//
//   dialog_shots OUT-FOLDER
//
// Waits for the main dialog, starts the first bridge of its device list and writes a few
// bytes to it, so that a loopback bridge fills the RX list; then pictures the main dialog,
// opens the About box through the system menu's About item and pictures it, and closes
// both. The pictures are OUT-FOLDER\main-dialog.png and about-box.png, client areas only;
// the figures of each dialog (sizes, base units, font, colours) go to standard output.
// Exit status 0 when all of that was done, 1 otherwise, with the reason on stderr.
#include "res/Resource.h"
#include "res/ResourceTypes.h"
#include "tests/shots/win32/DialogFigures.h"
#include "tests/shots/win32/PngFile.h"
#include "tests/shots/win32/WindowShot.h"

#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 30s;
constexpr DWORD kExitWaitMs = 30000;
// The bytes written to the bridge: the loopback bridge sends them back as RX lines.
constexpr const wchar_t* kTxText =
    L"48 65 6C 6C 6F 2C 20 57 69 6E 65 21 0D 0A 01 02 03 04 05 06 07 "
    L"08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A";

const DialogTemplate& Template(int nId) {
    const ResourceTable& resources = GetModuleResources();
    return *std::ranges::find(resources.dialogs, nId, &DialogTemplate::id);
}

bool WaitFor(const std::function<bool()>& isDone) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!isDone()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The visible dialog of that template, once the dialog manager shows it.
HWND WaitForDialog(int nId) {
    const DialogTemplate& dialog = Template(nId);
    const std::wstring strCaption(dialog.caption.begin(), dialog.caption.end());
    HWND hDlg = nullptr;
    WaitFor([&] {
        // A dialog's window class is the dialog manager's own, #32770.
        hDlg = ::FindWindowW(L"#32770", strCaption.c_str());
        return hDlg != nullptr && ::IsWindowVisible(hDlg);
    });
    return hDlg != nullptr && ::IsWindowVisible(hDlg) ? hDlg : nullptr;
}

// Clicks a button once it is enabled: Wine's BM_CLICK notifies even for a disabled one.
bool Click(HWND hDlg, int nId) {
    HWND hButton = ::GetDlgItem(hDlg, nId);
    if (hButton == nullptr || !WaitFor([&] { return ::IsWindowEnabled(hButton) != FALSE; })) {
        return false;
    }
    ::SendMessageW(hButton, BM_CLICK, 0, 0);
    return true;
}

// Starts the selected bridge and writes kTxText; true once the RX list shows lines and the
// write has ended.
bool FillRxList(HWND hDlg) {
    if (!Click(hDlg, IDC_BTN_START)) {
        return false;
    }
    ::SendMessageW(::GetDlgItem(hDlg, IDC_EDIT_TX), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(kTxText));
    if (!Click(hDlg, IDC_BTN_WRITETX)) {
        return false;
    }
    HWND hList = ::GetDlgItem(hDlg, IDC_LIST_RX);
    HWND hWrite = ::GetDlgItem(hDlg, IDC_BTN_WRITETX);
    return WaitFor(
        [&] { return ::SendMessageW(hList, LB_GETCOUNT, 0, 0) >= 2 && ::IsWindowEnabled(hWrite); });
}

// Brings the dialog to the top, lets it paint, pictures it and prints its figures.
bool Shoot(HWND hDlg, int nId, const std::filesystem::path& file) {
    ::SetForegroundWindow(hDlg);
    ::RedrawWindow(hDlg, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The dialog paints on its own thread; a window of another process offers no sign
    // that it has, so give it the time of a few frames.
    std::this_thread::sleep_for(500ms);
    std::string strError;
    const std::optional<RgbImage> image = ShootClient(hDlg, strError);
    if (!image || !WritePngFile(file, *image, strError)) {
        std::fprintf(stderr, "dialog_shots: %s\n", strError.c_str());
        return false;
    }
    PrintDialogFigures(hDlg, Template(nId), *image);
    return true;
}

int Fail(const char* pszWhy) {
    std::fprintf(stderr, "dialog_shots: %s\n", pszWhy);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // 1. The command line, and the main dialog with its process.
    if (argc != 2) {
        return Fail("usage: dialog_shots OUT-FOLDER");
    }
    const std::filesystem::path out(argv[1]);
    HWND hDlg = WaitForDialog(IDD_TAVRIN_DIALOG);
    if (hDlg == nullptr) {
        return Fail("no main dialog appeared");
    }
    DWORD nPid = 0;
    ::GetWindowThreadProcessId(hDlg, &nPid);
    const CUniqueHandle hProcess(::OpenProcess(SYNCHRONIZE, FALSE, nPid));
    if (!hProcess.IsValid()) {
        return Fail("the dialog's process cannot be opened");
    }

    // 2. A few RX lines, then the main dialog's picture.
    if (!FillRxList(hDlg)) {
        return Fail("the bridge could not be started, or its RX lines did not come");
    }
    if (!Shoot(hDlg, IDD_TAVRIN_DIALOG, out / "main-dialog.png")) {
        return 1;
    }

    // 3. The About box, opened as the system menu's About item opens it. It is modal, so
    // the command is posted: a sent one would return only once the box is closed.
    ::PostMessageW(hDlg, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND hAbout = WaitForDialog(IDD_ABOUTBOX);
    if (hAbout == nullptr) {
        return Fail("the About box did not open");
    }
    const bool bAboutShot = Shoot(hAbout, IDD_ABOUTBOX, out / "about-box.png");
    ::PostMessageW(hAbout, WM_COMMAND, IDOK, 0);
    if (!WaitFor([&] { return ::IsWindow(hAbout) == FALSE; })) {
        return Fail("the About box did not close");
    }

    // 4. Close the main dialog as its close button does, and see the program end.
    ::PostMessageW(hDlg, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(hProcess.Get(), kExitWaitMs) != WAIT_OBJECT_0) {
        return Fail("the program still runs after its dialog was closed");
    }
    return bAboutShot ? 0 : 1;
}
