// The walk over Linux's virtual bridges by their sockets: unnamed bridges in the order
// they attached, what each walk opens and closes, and sockets nothing answers on. What
// holds on every system is in WalkCases.cpp.

#include "tests/dorvel/posix/BridgeFixture.h"
#include "tests/dorvel/posix/PlantedSocket.h"
#include "tests/dorvel/posix/ReportIo.h"

#include "dorvel/posix/VirtualBridgeDir.h"
#include "platform/posix/HandleFd.h"

#include <algorithm>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SocketWalkTest : public CBridgeFixture {
protected:
    // The sockets of the bridges a full walk reaches, in its order; every handle closed.
    std::vector<std::string> WalkedSockets(std::int32_t nFirstFlag = 1,
                                           std::int32_t nNextFlag = 1) {
        std::vector<std::string> vSockets;
        void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
        while (hHandle != nullptr) {
            vSockets.push_back(PeerPath(HandleFd(hHandle)));
            m_api.pfnCloseHIDDevice(hHandle);
            hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, nNextFlag);
        }
        return vSockets;
    }
};

TEST_F(SocketWalkTest, UnnamedBridgesFollowTheOrderTheyAttachedIn) {
    std::vector<std::string> vAttached;
    for (int i = 0; i < 3; ++i) {
        vAttached.push_back(AddBridge().SocketPath());
    }
    EXPECT_EQ(WalkedSockets(), vAttached);
}

TEST_F(SocketWalkTest, RefreshOpensAndClosesEachBridgeOnce) {
    std::vector<CInProcessBridge*> vBridges;
    for (int i = 0; i < 3; ++i) {
        vBridges.push_back(&AddBridge());
    }
    for (int nRefresh = 0; nRefresh < 2; ++nRefresh) {
        EXPECT_EQ(RefreshWalk(), 3);
        for (CInProcessBridge* pBridge : vBridges) {
            EXPECT_EQ(pBridge->NextEvent(), "open");
            EXPECT_EQ(pBridge->NextEvent(), "close");
        }
    }
    for (CInProcessBridge* pBridge : vBridges) {
        EXPECT_EQ(pBridge->NextEvent(200ms), std::nullopt);
    }
}

TEST_F(SocketWalkTest, StartWalkLeavesOnlyTheChosenBridgeOpen) {
    std::vector<CInProcessBridge*> vBridges;
    for (int i = 0; i < 3; ++i) {
        vBridges.push_back(&AddBridge());
    }
    void* hTx = OpenBridgeAt(2, 0);
    void* hRx = OpenBridgeAt(2, 1);
    ASSERT_NE(hTx, nullptr);
    ASSERT_NE(hRx, nullptr);
    // The two walks pass the first two bridges, each opening and closing it once; the
    // bridge may see the second walk's connection before the first one's hang-up.
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> vEvents;
        for (int nEvent = 0; nEvent < 4; ++nEvent) {
            vEvents.push_back(vBridges[i]->NextEvent().value_or("none"));
        }
        std::ranges::sort(vEvents);
        EXPECT_EQ(vEvents, (std::vector<std::string>{"close", "close", "open", "open"}))
            << "bridge " << i;
        EXPECT_EQ(vBridges[i]->NextEvent(100ms), std::nullopt);
    }
    EXPECT_EQ(vBridges[2]->NextEvent(), "open");
    EXPECT_EQ(vBridges[2]->NextEvent(), "open");
    EXPECT_EQ(vBridges[2]->NextEvent(200ms), std::nullopt);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hTx), 1);
    EXPECT_EQ(m_api.pfnCloseHIDDevice(hRx), 1);
    EXPECT_EQ(vBridges[2]->NextEvent(), "close");
    EXPECT_EQ(vBridges[2]->NextEvent(), "close");
}

TEST_F(SocketWalkTest, SocketLeftByAKilledBridgeIsSkipped) {
    const std::string strLive = AddBridge(EUartKind::Loopback, "b").SocketPath();
    // Bound, then closed without unlinking: nothing answers there any more.
    BindSocketAt(BridgeSocketPath(Dir() + "/bridges", "a"), true);
    EXPECT_EQ(WalkedSockets(), std::vector<std::string>{strLive});
}

TEST_F(SocketWalkTest, OnlyAStaleSocketIsNoBridge) {
    ::mkdir((Dir() + "/bridges").c_str(), 0700);
    BindSocketAt(BridgeSocketPath(Dir() + "/bridges", "a"), true);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
    EXPECT_EQ(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
}

} // namespace
