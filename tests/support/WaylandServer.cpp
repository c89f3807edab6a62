#include "tests/support/WaylandServer.h"

#include "tests/support/TestFiles.h"

#include "platform/posix/UniqueFd.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace {

constexpr const char* kWeston = "/usr/bin/weston";
constexpr const char* kSocketName = "wayland-tavrin";
constexpr auto kStartTimeout = std::chrono::seconds(30);

// Whether a client's connection to the socket at path is taken.
bool TakesConnections(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const CUniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return fd.IsValid() &&
           ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

bool CWaylandServer::Available() {
    return Installed(kWeston);
}

CWaylandServer::CWaylandServer() {
    if (!Available()) {
        return;
    }
    // No configuration of the user's, and never idle: an idle desktop shell would blank
    // the output and stop answering frame callbacks. The screen is larger than the dialog,
    // as the offscreen one is. Its log goes to a file, shown only if it does not start.
    const std::string log = m_runtimeDir.Path() + "/weston.log";
    CChildProcess& server =
        Run(kWeston,
            {"--backend=headless-backend.so", std::string("--socket=") + kSocketName, "--no-config",
             "--idle-time=0", "--width=1600", "--height=1200", "--log=" + log},
            {{"XDG_RUNTIME_DIR", m_runtimeDir.Path()}});
    // The socket appears when it is bound, a moment before it listens; a connection that
    // is taken shows that it listens.
    const std::string socket = m_runtimeDir.Path() + "/" + kSocketName;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!TakesConnections(socket)) {
        if (server.OutputEnded() || std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "weston did not start: %s--- its log:\n%s\n",
                         server.Summary().c_str(), ReadFile(log).c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SetClientEnvironment({{"XDG_RUNTIME_DIR", m_runtimeDir.Path()},
                          {"WAYLAND_DISPLAY", kSocketName},
                          {"QT_QPA_PLATFORM", "wayland"}});
}
