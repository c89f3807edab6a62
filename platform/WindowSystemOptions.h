#pragma once

#include <span>
#include <string_view>

// An option that the window system takes out of the program's command line itself.
struct WindowSystemOption {
    std::string_view name; // without its dashes
    bool bTakesValue;
};

// The options this system's window part takes: Qt's on Linux; none on Windows, where the
// dialog manager reads no command line.
std::span<const WindowSystemOption> WindowSystemOptions();
