#include "platform/WindowSystemOptions.h"

#include <array>

namespace {

// The options that QGuiApplication and QApplication take out of the command line
// themselves; Qt accepts each with one dash or two.
constexpr std::array kQtOptions{
    WindowSystemOption{"platform", true},        WindowSystemOption{"platformpluginpath", true},
    WindowSystemOption{"platformtheme", true},   WindowSystemOption{"plugin", true},
    WindowSystemOption{"qwindowgeometry", true}, WindowSystemOption{"qwindowicon", true},
    WindowSystemOption{"qwindowtitle", true},    WindowSystemOption{"session", true},
    WindowSystemOption{"display", true},         WindowSystemOption{"geometry", true},
    WindowSystemOption{"style", true},           WindowSystemOption{"stylesheet", true},
    WindowSystemOption{"reverse", false},        WindowSystemOption{"widgetcount", false},
    WindowSystemOption{"nograb", false},         WindowSystemOption{"dograb", false},
    WindowSystemOption{"sync", false},           WindowSystemOption{"qmljsdebugger", false},
};

} // namespace

std::span<const WindowSystemOption> WindowSystemOptions() {
    return kQtOptions;
}
