#include "tests/dorvel/posix/BridgeFixture.h"

#include <algorithm>
#include <stdexcept>

CBridgeFixture::CBridgeFixture()
    : m_api(Dorvel()), m_env("DORVEL_VIRTUAL_DIR", m_dir.Path() + "/bridges"),
      m_handles(m_api.pfnCloseHIDDevice) {}

CBridgeFixture::~CBridgeFixture() {
    m_handles.CloseAll();
}

CInProcessBridge& CBridgeFixture::AddBridge(EUartKind eUart, const std::string& strName,
                                            VirtualBridgeTiming timing) {
    m_vBridges.push_back(
        std::make_unique<CInProcessBridge>(m_dir.Path() + "/bridges", eUart, strName, timing));
    return *m_vBridges.back();
}

CInProcessBridge& CBridgeFixture::Bridge(const std::string& strName) {
    const auto it = std::ranges::find_if(
        m_vBridges, [&](const auto& pBridge) { return pBridge->Name() == strName; });
    if (it == m_vBridges.end()) {
        throw std::out_of_range("no bridge named " + strName);
    }
    return **it;
}

void* CBridgeFixture::OpenAt(int nPosition) {
    return Track(OpenBridgeAt(nPosition, 1));
}

Drops CBridgeFixture::DropsTold(const std::string& strName, std::uint64_t nExpected,
                                std::chrono::milliseconds quiet) {
    CInProcessBridge& bridge = Bridge(strName);
    Drops drops;
    while (DropSum(drops) < nExpected) {
        const std::optional<std::string> event = bridge.NextEvent(quiet);
        if (!event) {
            break;
        }
        AddDropLine(*event, drops);
    }
    return drops;
}
