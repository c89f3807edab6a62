#include "tests/support/VirtualBridges.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The companion library in this process reads the folder from the environment.
void SetBridgeDir(const char* pszDir) {
#ifdef _WIN32
    ::SetEnvironmentVariableA("DORVEL_VIRTUAL_DIR", pszDir);
#else
    if (pszDir != nullptr) {
        setenv("DORVEL_VIRTUAL_DIR", pszDir, 1);
    } else {
        unsetenv("DORVEL_VIRTUAL_DIR");
    }
#endif
}

} // namespace

CVirtualBridges::CVirtualBridges() {
    SetBridgeDir(m_dir.Path().c_str());
}

CVirtualBridges::~CVirtualBridges() {
    // The processes go first, while their folder still exists; m_dir removes it after this body.
    m_bridges.clear();
    SetBridgeDir(nullptr);
}

CChildProcess& CVirtualBridges::Attach(std::vector<std::string> args) {
    // A name of the test's own is kept: it is the bridge's serial number too.
    if (std::find(args.begin(), args.end(), "--serial") == args.end()) {
        args.insert(args.end(), {"--serial", "bridge" + std::to_string(m_bridges.size())});
    }
    auto bridge = std::make_unique<CChildProcess>(
        BinDir() + "/virtual-bridge", args,
        std::vector<std::pair<std::string, std::string>>{{"DORVEL_VIRTUAL_DIR", m_dir.Path()}});
    if (bridge->WaitForLine("attached ").empty()) {
        throw std::runtime_error("virtual-bridge did not attach: " + bridge->Summary());
    }
    m_bridges.push_back(std::move(bridge));
    return *m_bridges.back();
}

void CVirtualBridges::Detach(std::size_t index) {
    m_bridges.at(index)->Stop();
}
