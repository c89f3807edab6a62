#include "tests/dorvel/win32/BridgeTest.h"

#include <filesystem>
#include <stdexcept>

CBridgeTest::CBridgeTest() : m_api(Dorvel()), m_handles(m_api.pfnCloseHIDDevice) {
    std::filesystem::create_directory(Dir());
    ::SetEnvironmentVariableW(L"DORVEL_VIRTUAL_DIR", std::filesystem::path(Dir()).c_str());
    // The cases count on the walk's positions and on no bridge but theirs: a bridge plugged
    // into the machine must not come first.
    ::SetEnvironmentVariableW(L"DORVEL_REAL_BRIDGES", L"none");
}

CBridgeTest::~CBridgeTest() {
    m_handles.CloseAll();
    m_mapBridges.clear();
    ::SetEnvironmentVariableW(L"DORVEL_VIRTUAL_DIR", nullptr);
    ::SetEnvironmentVariableW(L"DORVEL_REAL_BRIDGES", nullptr);
}

std::string CBridgeTest::Dir() const {
    return m_dir.Path() + "\\bridges";
}

CChildProcess& CBridgeTest::Attach(const std::string& strName, std::vector<std::string> vArgs) {
    if (!strName.empty()) {
        vArgs.insert(vArgs.end(), {"--serial", strName});
    }
    auto pBridge = std::make_unique<CChildProcess>(BinDir() + "\\virtual-bridge.exe", vArgs);
    // "attached NAME UART": a made-up name is known from here on.
    const std::string strLine =
        pBridge->WaitForLine("attached " + (strName.empty() ? "vb-" : strName));
    if (strLine.empty()) {
        throw std::runtime_error("virtual-bridge did not attach: " + pBridge->Summary());
    }
    const std::size_t nName = std::string("attached ").size();
    CChildProcess& bridge = *pBridge;
    m_mapBridges[strLine.substr(nName, strLine.find(' ', nName) - nName)] = std::move(pBridge);
    return bridge;
}

int CBridgeTest::Detach(const std::string& strName) {
    return m_mapBridges.at(strName)->Stop();
}

void* CBridgeTest::OpenAt(int nPosition) {
    void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1);
    for (int i = 0; i < nPosition && hHandle != nullptr; ++i) {
        m_api.pfnCloseHIDDevice(hHandle);
        hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1);
    }
    return Track(hHandle);
}

void CBridgeTest::WalkRealBridgesToo() {
    ::SetEnvironmentVariableW(L"DORVEL_REAL_BRIDGES", nullptr);
}

Drops CBridgeTest::DropsTold(const std::string& strName, std::uint64_t nExpected) {
    Drops drops;
    for (int nTry = 0; nTry < 100; ++nTry) {
        drops.clear();
        for (const std::string& strLine : Bridge(strName).Lines()) {
            AddDropLine(strLine, drops);
        }
        if (DropSum(drops) >= nExpected) {
            break;
        }
        ::Sleep(20);
    }
    return drops;
}
