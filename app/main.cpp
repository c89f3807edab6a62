#include "app/StartupOptions.h"
#include "app/TavrinApp.h"

#include "platform/WinApp.h"

int main(int argc, char** argv) {
    // --help, --version and a bad argument are answered before Qt starts: they need no
    // display and open no window.
    if (const int nStatus = ServeStartupOptions(argc, argv); nStatus >= 0) {
        return nStatus;
    }
    // The application object, built before start-up as the class library's one instance is;
    // it lives for as long as the program runs.
    CTavrinApp theApp;
    return AfxWinMain(argc, argv);
}
