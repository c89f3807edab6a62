// The bench's Wayland compositor: it takes connections where its clients are told to
// connect, in a runtime folder that only its user may enter, and it goes with its object,
// helpers and folder included.
#include "tests/support/WaylandServer.h"

#include "platform/posix/UniqueFd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <vector>

namespace {

std::string Variable(const CDisplayServer::Environment& env, const std::string& name) {
    const auto found = std::find_if(env.begin(), env.end(),
                                    [&name](const auto& var) { return var.first == name; });
    return found != env.end() ? found->second : std::string();
}

bool Connects(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const CUniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// The processes whose environment holds entry, as the compositor and the clients it starts
// hold their runtime folder.
std::vector<std::string> ProcessesWith(const std::string& entry) {
    std::vector<std::string> found;
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        std::ifstream environ(process.path() / "environ", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(environ)),
                              std::istreambuf_iterator<char>());
        if (all.find(entry + '\0') != std::string::npos) {
            found.push_back(process.path().filename().string());
        }
    }
    return found;
}

TEST(WaylandServerTest, ItTakesConnectionsInAFolderOfItsOwnAndGoesWithAllItStarted) {
    if (!CWaylandServer::Available()) {
        GTEST_SKIP() << "weston is not installed";
    }
    std::string runtimeDir;
    {
        const CWaylandServer server;
        ASSERT_TRUE(server.Started());
        const CDisplayServer::Environment& env = server.ClientEnvironment();
        EXPECT_EQ(Variable(env, "QT_QPA_PLATFORM"), "wayland");
        runtimeDir = Variable(env, "XDG_RUNTIME_DIR");
        const std::string display = Variable(env, "WAYLAND_DISPLAY");
        ASSERT_FALSE(runtimeDir.empty());
        ASSERT_FALSE(display.empty());
        struct stat info {};
        ASSERT_EQ(::stat(runtimeDir.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_TRUE(Connects(runtimeDir + "/" + display));
        EXPECT_FALSE(ProcessesWith("XDG_RUNTIME_DIR=" + runtimeDir).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(runtimeDir));
    // The compositor has been reaped; the clients it started end as their connection to
    // it closes, a moment later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ProcessesWith("XDG_RUNTIME_DIR=" + runtimeDir).empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ProcessesWith("XDG_RUNTIME_DIR=" + runtimeDir), std::vector<std::string>{});
}

} // namespace
