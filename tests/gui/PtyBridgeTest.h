#pragma once

#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Tests that attach virtual bridges whose UART is a pseudo-terminal, reachable through a
// link in a private folder, and answer every message box.
class CPtyBridgeTest : public testing::Test {
protected:
    CChildProcess& AttachPty(std::vector<std::string> extra = {}) {
        const std::string link = m_links.Path() + "/uart" + std::to_string(m_linkPaths.size());
        m_linkPaths.push_back(link);
        extra.insert(extra.end(), {"--pty", "--link", link});
        return m_bridges.Attach(extra);
    }

    CVirtualBridges m_bridges;
    CTempDir m_links;
    std::vector<std::string> m_linkPaths;
    CMessageBoxWatcher m_boxes;
};
