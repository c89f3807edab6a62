// The library's walk over virtual bridges, on every system: by name, the same whatever
// the flags, null at its end and after, nothing for other identifiers, and a bridge that
// comes or goes meanwhile. Bridges are told apart by their serial numbers.

#include "BridgeCaseFixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class WalkTest : public CBridgeCaseFixture {
protected:
    std::string SerialOf(void* hHandle) {
        std::array<char, 64> szSerial{};
        m_api.pfnGetHIDSerialNumber(hHandle, szSerial.data(), 64);
        return szSerial.data();
    }

    // The serial numbers of the bridges a full walk reaches, in its order; every handle
    // closed.
    std::vector<std::string> WalkedNames(std::int32_t nFirstFlag = 1, std::int32_t nNextFlag = 1) {
        std::vector<std::string> vNames;
        void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
        while (hHandle != nullptr) {
            vNames.push_back(SerialOf(hHandle));
            EXPECT_EQ(m_api.pfnCloseHIDDevice(hHandle), 1);
            hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, nNextFlag);
        }
        return vNames;
    }

    // A walk to the bridge at nPosition with these flags; the handles before it closed.
    void* WalkTo(int nPosition, std::int32_t nFirstFlag, std::int32_t nNextFlag) {
        void* hHandle = m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, nFirstFlag);
        for (int i = 0; i < nPosition && hHandle != nullptr; ++i) {
            m_api.pfnCloseHIDDevice(hHandle);
            hHandle = m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, nNextFlag);
        }
        return Track(hHandle);
    }

    void* OpenNext() { return Track(m_api.pfnOpenNextHIDDevice(kVendor, kProduct, 0, 0, 1)); }
};

const std::vector<std::string> kAbc{"a", "b", "c"};

TEST_F(WalkTest, VisitsBridgesByNameAndAgainInTheSameOrder) {
    for (const char* pszName : {"c", "a", "b"}) {
        Attach(pszName);
    }
    EXPECT_EQ(WalkedNames(), kAbc);
    EXPECT_EQ(WalkedNames(), kAbc);
    // And the walk stays at its end.
    EXPECT_EQ(OpenNext(), nullptr);
}

struct FlagCase {
    const char* name;
    std::int32_t nFirstFlag;
    std::int32_t nNextFlag;
};

const FlagCase kFlagCases[] = {
    {"RefreshFlags", 1, 1},
    {"TransmitWalkFlags", 0, 1},
    {"AllZero", 0, 0},
    {"OtherValues", 7, -1},
};

class WalkFlagTest : public WalkTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(WalkFlagTest, FlagsDoNotChangeTheOrder) {
    for (const std::string& strName : kAbc) {
        Attach(strName);
    }
    EXPECT_EQ(WalkedNames(GetParam().nFirstFlag, GetParam().nNextFlag), kAbc);
    // The start's walk to a position reaches the same bridge whatever the flags.
    void* hThird = WalkTo(2, GetParam().nFirstFlag, GetParam().nNextFlag);
    ASSERT_NE(hThird, nullptr);
    EXPECT_EQ(SerialOf(hThird), "c");
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkFlagTest, testing::ValuesIn(kFlagCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WalkTest, NullAfterTheLastBridgeAndOnEveryCallAfter) {
    for (int i = 0; i < 3; ++i) {
        Attach("");
    }
    ASSERT_NE(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    ASSERT_NE(OpenNext(), nullptr);
    ASSERT_NE(OpenNext(), nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(OpenNext(), nullptr) << "call " << i;
    }
    // A bridge attached after the walk ran out does not revive it; a new walk finds it.
    Attach("zz");
    EXPECT_EQ(OpenNext(), nullptr);
    EXPECT_EQ(WalkedNames().back(), "zz");
}

TEST_F(WalkTest, NoBridgeGivesNullAndAnEmptyList) {
    EXPECT_EQ(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    EXPECT_EQ(OpenNext(), nullptr);
    EXPECT_EQ(WalkedNames(), std::vector<std::string>{});
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 0);
}

struct IdCase {
    const char* name;
    std::int32_t nVendor;
    std::int32_t nProduct;
};

const IdCase kOtherIds[] = {
    {"OtherProduct", kVendor, kProduct + 1},
    {"OtherVendor", kVendor + 1, kProduct},
    {"VendorInTheHighBits", kVendor | 0x10000, kProduct},
};

class OtherIdTest : public WalkTest, public testing::WithParamInterface<IdCase> {};

TEST_P(OtherIdTest, FindsNoVirtualBridge) {
    Attach("a");
    EXPECT_EQ(Track(m_api.pfnOpenFirstHIDDevice(GetParam().nVendor, GetParam().nProduct, 0, 0, 1)),
              nullptr);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(GetParam().nVendor, GetParam().nProduct), 0);
    EXPECT_EQ(m_api.pfnHIDDeviceExist(kVendor, kProduct), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherIdTest, testing::ValuesIn(kOtherIds),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WalkTest, BridgeUnpluggedDuringAWalkIsSkipped) {
    for (const std::string& strName : kAbc) {
        Attach(strName);
    }
    void* hFirst = Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1));
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(SerialOf(hFirst), "a");
    Detach("b");
    void* hNext = OpenNext();
    ASSERT_NE(hNext, nullptr);
    EXPECT_EQ(SerialOf(hNext), "c");
    EXPECT_EQ(OpenNext(), nullptr);
}

TEST_F(WalkTest, BridgeAttachedDuringAWalkWaitsForTheNextWalk) {
    Attach("a");
    Attach("c");
    ASSERT_NE(Track(m_api.pfnOpenFirstHIDDevice(kVendor, kProduct, 0, 0, 1)), nullptr);
    Attach("b");
    void* hNext = OpenNext();
    ASSERT_NE(hNext, nullptr);
    EXPECT_EQ(SerialOf(hNext), "c");
    EXPECT_EQ(OpenNext(), nullptr);
    EXPECT_EQ(WalkedNames(), kAbc);
}

} // namespace
