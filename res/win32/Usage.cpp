#include "res/Usage.h"

// Tavrin.exe on Windows, where the dialog manager takes no options of its own.
const std::string_view kTavrinUsage =
    "Usage: Tavrin [--help | --version]\n"
    "Opens the dialog that sends and receives UART bytes through a HID-to-UART bridge.\n"
    "  --help       print this text and exit\n"
    "  --version    print the version shown in the About box and exit\n"
    "Tavrin.exe binds the Dorvel.dll beside it. Attach a bridge without hardware with\n"
    "virtual-bridge.exe --loopback, or --tcp PORT for a UART far end on 127.0.0.1\n"
    "(virtual-bridge.exe --help says more).\n"
    "The debug trace (sent reports, and why Dorvel.dll could not be loaded) goes to the\n"
    "debugger's output: see it in DebugView (Sysinternals) or a debugger's output window.\n";
