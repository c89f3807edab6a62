#include "tests/dorvel/posix/BridgeFixture.h"

#include "platform/posix/HandleFd.h"
#include "tests/dorvel/posix/ReportIo.h"

#include <algorithm>
#include <stdexcept>

CBridgeFixture::CBridgeFixture()
    : m_api(Dorvel()), m_env("DORVEL_VIRTUAL_DIR", m_dir.Path() + "/bridges") {}

CBridgeFixture::~CBridgeFixture() {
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

int CBridgeFixture::Close(void* hHandle) {
    std::erase(m_vHandles, hHandle);
    return m_api.pfnCloseHIDDevice(hHandle);
}

void* CBridgeFixture::Track(void* hHandle) {
    if (hHandle != nullptr) {
        m_vHandles.push_back(hHandle);
    }
    return hHandle;
}

bool CBridgeFixture::SendText(void* hHandle, std::string_view text) {
    return SendReport(HandleFd(hHandle),
                      MakeOutputReport(std::span(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                 text.size())));
}

std::string CBridgeFixture::ReadText(void* hHandle, std::size_t nBytes,
                                     std::chrono::milliseconds timeout) {
    const std::vector<std::uint8_t> vPayload = ReadPayload(HandleFd(hHandle), nBytes, timeout);
    return {vPayload.begin(), vPayload.end()};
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
