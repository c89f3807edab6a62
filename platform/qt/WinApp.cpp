#include "platform/WinApp.h"

#include "platform/Icon.h"
#include "platform/MessageBox.h"

#include "res/ResourceTypes.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
CWinApp* g_pApp = nullptr;

// Qt aborts the process when it cannot reach a display; say so plainly instead. Qt's
// -platform option names one, as QT_QPA_PLATFORM does.
bool DisplayAvailable(int argc, char** argv) {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}
} // namespace

CWinApp::CWinApp(const char16_t*) {
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this) {
        g_pApp = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

HICON CWinApp::LoadIcon(int nIDResource) const {
    return LoadIconW(nIDResource);
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

int AfxWinMain(int argc, char** argv) {
    if (!DisplayAvailable(argc, argv)) {
        std::fprintf(stderr,
                     "%s: no display to show the window on (DISPLAY and WAYLAND_DISPLAY "
                     "are not set); run it in a desktop session or under xvfb-run.\n",
                     argc > 0 ? argv[0] : "Tavrin");
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    if (const VersionResource* version = GetModuleResources().version) {
        QApplication::setApplicationVersion(
            QString::fromLatin1(version->productVersion.data(),
                                static_cast<qsizetype>(version->productVersion.size())));
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return 1;
    }
    if (app->InitInstance() == FALSE) {
        return app->ExitInstance();
    }
    // An application that returns TRUE runs its own message loop.
    QApplication::exec();
    return app->ExitInstance();
}
