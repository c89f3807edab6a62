/*
 * Runs the library's device walk against bridges living in this process, and tells them apart by
 * the socket path at the other end of each handle. The tests attach, unplug or plant sockets
 * before and during a walk, then compare the paths reached or the open and close events each
 * bridge saw. A walk is one OpenFirst call followed by OpenNext calls, and its position is kept by
 * the library, so a new OpenFirst starts over.
 */
#include "tests/dorvel/BridgeFixture.h"
#include "tests/dorvel/PlantedSocket.h"
#include "tests/dorvel/ReportIo.h"

#include "dorvel/posix/VirtualBridgeDir.h"
#include "platform/posix/HandleFd.h"

#include <algorithm>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Adds two ways to walk: WalkedSockets goes to the end and closes everything, while WalkTo stops
// at a position and leaves that handle open.
class WalkTest : public CBridgeFixture {
protected:
    // The sockets of the bridges a full walk reaches, in its order; every handle closed.
    std::vector<std::string> WalkedSockets(std::int32_t nFirstFlag = 1,
                                           std::int32_t nNextFlag = 1) {
        std::vector<std::string> vSockets;
        void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
        while (hHandle != nullptr) {
            vSockets.push_back(PeerPath(HandleFd(hHandle)));
            // Closed before the next one is opened: the walk goes on from the library's own
            // position and does not need the previous handle.
            m_api.pfnCloseHIDDevice(hHandle);
            hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, nNextFlag);
        }
        return vSockets;
    }

    // A walk to the bridge at nPosition with these flags; the handles before it closed.
    void* WalkTo(int nPosition, std::int32_t nFirstFlag, std::int32_t nNextFlag) {
        void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
        // Positions count from 0, so nPosition 2 opens three bridges and closes the first two. A
        // walk that ends early returns null. The caller has to close or track the handle returned.
        for (int i = 0; i < nPosition && hHandle != nullptr; ++i) {
            m_api.pfnCloseHIDDevice(hHandle);
            hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, nNextFlag);
        }
        return hHandle;
    }
};

// Attached as c, a, b, so the order of attaching cannot pass for the order by name.
TEST_F(WalkTest, VisitsBridgesByNameAndAgainInTheSameOrder) {
    const std::string strC = AddBridge(EUartKind::Loopback, "c").SocketPath();
    const std::string strA = AddBridge(EUartKind::Loopback, "a").SocketPath();
    const std::string strB = AddBridge(EUartKind::Loopback, "b").SocketPath();
    const std::vector<std::string> vExpected{strA, strB, strC};
    EXPECT_EQ(WalkedSockets(), vExpected);
    EXPECT_EQ(WalkedSockets(), vExpected);
}

// Made-up names spell the time of attaching in digits of fixed width, so sorting them as text also
// sorts them by time.
TEST_F(WalkTest, UnnamedBridgesFollowTheOrderTheyAttachedIn) {
    std::vector<std::string> vAttached;
    for (int i = 0; i < 3; ++i) {
        vAttached.push_back(AddBridge().SocketPath());
    }
    EXPECT_EQ(WalkedSockets(), vAttached);
}

struct FlagCase {
    const char* name;
    std::int32_t nFirstFlag;
    std::int32_t nNextFlag;
};

// OtherValues uses numbers that are neither 0 nor 1, so a flag treated as more than a plain switch
// would show as well.
const FlagCase kFlagCases[] = {
    {"RefreshFlags", 1, 1},
    {"TransmitWalkFlags", 0, 1},
    {"AllZero", 0, 0},
    {"OtherValues", 7, -1},
};

class WalkFlagTest : public WalkTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(WalkFlagTest, FlagsDoNotChangeTheOrder) {
    const std::vector<std::string> vExpected{AddBridge(EUartKind::Loopback, "a").SocketPath(),
                                             AddBridge(EUartKind::Loopback, "b").SocketPath(),
                                             AddBridge(EUartKind::Loopback, "c").SocketPath()};
    EXPECT_EQ(WalkedSockets(GetParam().nFirstFlag, GetParam().nNextFlag), vExpected);
    // The start's walk to a position reaches the same bridge whatever the flags.
    void* hThird = Track(WalkTo(2, GetParam().nFirstFlag, GetParam().nNextFlag));
    ASSERT_NE(hThird, nullptr);
    EXPECT_EQ(PeerPath(HandleFd(hThird)), vExpected[2]);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkFlagTest, testing::ValuesIn(kFlagCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WalkTest, NullAfterTheLastBridgeAndOnEveryCallAfter) {
    for (int i = 0; i < 3; ++i) {
        AddBridge();
    }
    ASSERT_NE(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    ASSERT_NE(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    ASSERT_NE(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    // Several calls, because one null alone would not show that the walk stays at its end.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr)
            << "call " << i;
    }
    // A bridge attached after the walk ran out does not revive it; a new walk finds it.
    const std::string strLate = AddBridge(EUartKind::Loopback, "zz").SocketPath();
    EXPECT_EQ(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    // "zz" sorts after the made-up names, which start with "vb-", so the late bridge must come
    // last.
    EXPECT_EQ(WalkedSockets().back(), strLate);
}

TEST_F(WalkTest, NoBridgeGivesNullAndAnEmptyList) {
    EXPECT_EQ(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    EXPECT_EQ(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    EXPECT_EQ(RefreshWalk(), 0);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
}

TEST_F(WalkTest, RefreshOpensAndClosesEachBridgeOnce) {
    std::vector<CInProcessBridge*> vBridges;
    for (int i = 0; i < 3; ++i) {
        // The address is kept while further bridges are added, which relies on AddBridge handing
        // out references that stay valid.
        vBridges.push_back(&AddBridge());
    }
    // The events are read after each refresh, so both rounds must give every bridge its own open
    // and close.
    for (int nRefresh = 0; nRefresh < 2; ++nRefresh) {
        EXPECT_EQ(RefreshWalk(), 3);
        for (CInProcessBridge* pBridge : vBridges) {
            EXPECT_EQ(pBridge->NextEvent(), "open");
            EXPECT_EQ(pBridge->NextEvent(), "close");
        }
    }
    for (CInProcessBridge* pBridge : vBridges) {
        // An empty result after 200 ms of waiting shows that no bridge was opened more often than
        // the two refreshes account for.
        EXPECT_EQ(pBridge->NextEvent(200ms), std::nullopt);
    }
}

// Two walks to position 2 pass bridges 0 and 1, so each of those sees two opens and two closes.
// The bridge at position 2 sees two opens, and its closes come only when the test closes the
// handles.
TEST_F(WalkTest, StartWalkLeavesOnlyTheChosenBridgeOpen) {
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
            // A missing event becomes the text "none", so the comparison fails with a readable
            // list and no empty optional is read.
            vEvents.push_back(vBridges[i]->NextEvent().value_or("none"));
        }
        // Sorting takes the order of arrival out of the comparison; only the number of each event
        // counts.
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

struct IdCase {
    const char* name;
    std::int32_t nVendor;
    std::int32_t nProduct;
};

// VendorInTheHighBits sets a bit above the low 16, so it would match if the library cut the
// identifier down to 16 bits before comparing.
const IdCase kOtherIds[] = {
    {"OtherProduct", kVendor, kProduct + 1},
    {"OtherVendor", kVendor + 1, kProduct},
    {"VendorInTheHighBits", kVendor | 0x10000, kProduct},
};

class OtherIdTest : public WalkTest, public testing::WithParamInterface<IdCase> {};

TEST_P(OtherIdTest, FindsNoVirtualBridge) {
    AddBridge();
    EXPECT_EQ(Track(m_api.pfnOpenFirstHIDDevice(GetParam().nVendor, GetParam().nProduct, 0, 0, 1)),
              nullptr);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(GetParam().nVendor, GetParam().nProduct), 0);
    // The control: the bridge is there under its own identifiers, so the refusals above come from
    // the identifiers and not from an empty folder.
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherIdTest, testing::ValuesIn(kOtherIds),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The dead socket is named a and the live bridge b, so the walk comes to the dead one first and
// has to go on past it.
TEST_F(WalkTest, SocketLeftByAKilledBridgeIsSkipped) {
    const std::string strLive = AddBridge(EUartKind::Loopback, "b").SocketPath();
    // Bound, then closed without unlinking: nothing answers there any more.
    BindSocketAt(BridgeSocketPath(Dir() + "/bridges", "a"), true);
    EXPECT_EQ(WalkedSockets(), std::vector<std::string>{strLive});
}

// With no live bridge to make the folder, the test creates it, so that a socket is found there but
// nobody answers.
TEST_F(WalkTest, OnlyAStaleSocketIsNoBridge) {
    ::mkdir((Dir() + "/bridges").c_str(), 0700);
    BindSocketAt(BridgeSocketPath(Dir() + "/bridges", "a"), true);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
    EXPECT_EQ(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
}

TEST_F(WalkTest, BridgeUnpluggedDuringAWalkIsSkipped) {
    const std::string strA = AddBridge(EUartKind::Loopback, "a").SocketPath();
    CInProcessBridge& b = AddBridge(EUartKind::Loopback, "b");
    const std::string strC = AddBridge(EUartKind::Loopback, "c").SocketPath();
    void* hFirst = Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(PeerPath(HandleFd(hFirst)), strA);
    // The walk is standing on a, with b as its next stop, when b goes away. It must move on to c
    // and not end there.
    b.Unplug();
    void* hNext = Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1));
    ASSERT_NE(hNext, nullptr);
    EXPECT_EQ(PeerPath(HandleFd(hNext)), strC);
    EXPECT_EQ(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
}

TEST_F(WalkTest, BridgeAttachedDuringAWalkWaitsForTheNextWalk) {
    AddBridge(EUartKind::Loopback, "a");
    AddBridge(EUartKind::Loopback, "c");
    ASSERT_NE(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    const std::string strB = AddBridge(EUartKind::Loopback, "b").SocketPath();
    void* hNext = Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1));
    ASSERT_NE(hNext, nullptr);
    // b sorts between a and c, so a walk that read the folder again on each step would return it
    // here. The bridges to visit are settled when the walk starts, and the refresh below, being a
    // new walk, finds all three.
    EXPECT_NE(PeerPath(HandleFd(hNext)), strB);
    EXPECT_EQ(Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    EXPECT_EQ(RefreshWalk(), 3);
}

} // namespace
