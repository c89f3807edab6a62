#include "platform/WinApp.h"

#include "platform/MessageBox.h"

#include "res/ResourceTypes.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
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
