#include "app/TavrinApp.h"

#include "platform/WinApp.h"

int main(int argc, char** argv) {
    // The application object, built before start-up as the class library's one instance is;
    // it lives for as long as the program runs.
    CTavrinApp theApp;
    return AfxWinMain(argc, argv);
}
