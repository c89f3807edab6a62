/*
 * Gives a test its virtual bridges and device handles, with the library pointed at the directory
 * the bridges are made in. Handles still open at the end are closed here.
 */
#include "tests/dorvel/BridgeFixture.h"

CBridgeFixture::CBridgeFixture()
    : m_api(Dorvel()), m_env("DORVEL_VIRTUAL_DIR", m_dir.Path() + "/bridges") {}

CBridgeFixture::~CBridgeFixture() {
    // This body runs before the members are destroyed, so the handles close while the bridges
    // still exist.
    for (void* hHandle : m_vHandles) {
        m_api.pfnCloseHIDDevice(hHandle);
    }
}

CInProcessBridge& CBridgeFixture::AddBridge(EUartKind eUart, const std::string& strName,
                                            VirtualBridgeTiming timing) {
    m_vBridges.push_back(
        std::make_unique<CInProcessBridge>(m_dir.Path() + "/bridges", eUart, strName, timing));
    return *m_vBridges.back();
}

void* CBridgeFixture::OpenAt(int nPosition) {
    return Track(OpenBridgeAt(nPosition, 1));
}

int CBridgeFixture::Close(void* hHandle) {
    // Forgotten first, so the destructor does not close it again.
    std::erase(m_vHandles, hHandle);
    return m_api.pfnCloseHIDDevice(hHandle);
}

void* CBridgeFixture::Track(void* hHandle) {
    if (hHandle != nullptr) {
        m_vHandles.push_back(hHandle);
    }
    return hHandle;
}
