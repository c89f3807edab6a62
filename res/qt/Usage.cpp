#include "res/Usage.h"

// Tavrin on Linux, over Qt.
const std::string_view kTavrinUsage =
    "Usage: Tavrin [--help | --version] [Qt options]\n"
    "Opens the dialog that sends and receives UART bytes through a HID-to-UART bridge.\n"
    "  --help       print this text and exit\n"
    "  --version    print the version shown in the About box and exit\n"
    "Qt's own options (-platform NAME, -style NAME, -display DISPLAY, -reverse ...) are\n"
    "passed to Qt. Attach a bridge without hardware with virtual-bridge(1).\n"
    "The trace of sent reports: QT_LOGGING_RULES=\"tavrin.trace.debug=true\" Tavrin\n";
