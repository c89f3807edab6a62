#include "tests/support/VirtualBridges.h"

#include <cstdlib>
#include <stdexcept>

CVirtualBridges::CVirtualBridges() {
    setenv("DORVEL_VIRTUAL_DIR", m_dir.Path().c_str(), 1);
}

CVirtualBridges::~CVirtualBridges() {
    m_bridges.clear();
    unsetenv("DORVEL_VIRTUAL_DIR");
}

CChildProcess& CVirtualBridges::Attach(std::vector<std::string> args) {
    const std::string name = "bridge" + std::to_string(m_bridges.size());
    args.insert(args.end(), {"--serial", name});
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
