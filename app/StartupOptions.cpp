#include "app/StartupOptions.h"

#include "platform/WindowSystemOptions.h"

#include "res/Resource.h"
#include "res/ResourceTypes.h"
#include "res/Usage.h"

#include <cstdio>
#include <string_view>

namespace {

// The window system's option that arg names, or null. "-style=fusion" carries its value
// along.
const WindowSystemOption* FindWindowSystemOption(std::string_view arg, bool& bValueAttached) {
    if (arg.starts_with("--")) {
        arg.remove_prefix(2);
    } else if (arg.starts_with("-")) {
        arg.remove_prefix(1);
    } else {
        return nullptr;
    }
    const std::size_t nEquals = arg.find('=');
    bValueAttached = nEquals != std::string_view::npos;
    const std::string_view name = arg.substr(0, nEquals);
    for (const WindowSystemOption& option : WindowSystemOptions()) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

StartupRequest Refuse(std::string strError) {
    return {EStartup::Refuse, std::move(strError)};
}

} // namespace

StartupRequest ReadStartupOptions(std::span<const char* const> args) {
    StartupRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        bool bValueAttached = false;
        if (arg == "--help" || arg == "-h") {
            request.eAction = EStartup::PrintHelp;
        } else if (arg == "--version") {
            if (request.eAction != EStartup::PrintHelp) {
                request.eAction = EStartup::PrintVersion;
            }
        } else if (const WindowSystemOption* pOption =
                       FindWindowSystemOption(arg, bValueAttached)) {
            if (pOption->bTakesValue && !bValueAttached) {
                if (i + 1 >= args.size()) {
                    return Refuse(std::string(arg) + " needs a value");
                }
                ++i;
            }
        } else if (arg.starts_with("-")) {
            return Refuse("unknown option " + std::string(arg));
        } else {
            return Refuse("unexpected argument " + std::string(arg));
        }
    }
    return request;
}

std::string AboutVersionText() {
    for (const DialogTemplate& dialog : GetModuleResources().dialogs) {
        if (dialog.id != IDD_ABOUTBOX) {
            continue;
        }
        for (const DialogControl& control : dialog.controls) {
            // The first static control with text, in template order, supplies the version; those
            // with empty text are passed over.
            if (control.kind == ControlKind::Static && !control.text.empty()) {
                // The About box's texts are ASCII.
                std::string strText;
                for (const char16_t ch : control.text) {
                    strText += static_cast<char>(ch);
                }
                return strText;
            }
        }
    }
    return {};
}

int ServeStartupOptions(int argc, char** argv) {
    const StartupRequest request =
        ReadStartupOptions(std::span<const char* const>(argv + 1, argv + argc));
    switch (request.eAction) {
    case EStartup::PrintHelp:
        std::fwrite(kTavrinUsage.data(), 1, kTavrinUsage.size(), stdout);
        return 0;
    case EStartup::PrintVersion:
        std::printf("%s\n", AboutVersionText().c_str());
        return 0;
    case EStartup::Refuse:
        std::fprintf(stderr, "Tavrin: %s (see Tavrin --help)\n", request.strError.c_str());
        // The complaint goes to stderr with status 2, so a script can tell it from help or version
        // output, which returns 0.
        return 2;
    case EStartup::RunDialog:
        break;
    }
    return -1;
}
