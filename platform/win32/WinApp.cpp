#include "platform/WinApp.h"

#include "platform/win32/UiThread.h"

#include <commctrl.h>

#include <cstdio>

namespace {

// A GUI program started from a console has no standard output of its own: --help and
// --version write to the console it was started from, when there is one. Done before main,
// which answers them before any window exists.
struct CParentConsole {
    CParentConsole() {
        HANDLE hOut = ::GetStdHandle(STD_OUTPUT_HANDLE);
        if (hOut != nullptr && hOut != INVALID_HANDLE_VALUE) {
            return; // redirected, or a console of its own, or Wine's terminal
        }
        if (::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
            std::FILE* ignored = nullptr;
            _wfreopen_s(&ignored, L"CONOUT$", L"w", stdout);
            _wfreopen_s(&ignored, L"CONOUT$", L"w", stderr);
        }
    }
};
const CParentConsole g_parentConsole;

} // namespace

int AfxWinMain(int, char**) {
    NoteUiThread();
    // The common controls of version 6, which the manifest names: the progress bar and the
    // visual styles of the standard controls.
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return 1;
    }
    if (app->InitInstance() == FALSE) {
        return app->ExitInstance();
    }
    // An application that returns TRUE runs its own message loop.
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return app->ExitInstance();
}
