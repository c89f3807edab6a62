#include "platform/WindowSystemOptions.h"

std::span<const WindowSystemOption> WindowSystemOptions() {
    // The dialog manager and the application object read no command line: every argument
    // is the program's own.
    return {};
}
