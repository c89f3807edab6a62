#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// Virtual bridges attached in a private folder that the companion library is pointed at,
// each a virtual-bridge process of the build.
class CVirtualBridges {
public:
    CVirtualBridges();
    ~CVirtualBridges();
    CVirtualBridges(const CVirtualBridges&) = delete;
    CVirtualBridges& operator=(const CVirtualBridges&) = delete;

    // Attaches one more bridge; extra arguments such as "--pty" or "--pace". Without a
    // --serial of the caller's, the bridge is named (and has the serial number) bridgeN,
    // N counting the bridges attached so far.
    CChildProcess& Attach(std::vector<std::string> args = {"--loopback"});
    CChildProcess& Bridge(std::size_t index) { return *m_bridges.at(index); }
    // Unplugs the bridge: its process ends.
    void Detach(std::size_t index);
    const std::string& Dir() const { return m_dir.Path(); }

private:
    CTempDir m_dir;
    std::vector<std::unique_ptr<CChildProcess>> m_bridges;
};
