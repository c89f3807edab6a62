// Bridges by serial number through the optional entry point, and by position with a library
// that lacks it, as the maker's does.
#include "bridge/BridgeChoice.h"
#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/VirtualBridges.h"

#include <gtest/gtest.h>

namespace {

struct LibraryCase {
    const char* name;
    const char* folder; // beside the program, or in this subfolder
    bool bTellsSerialNumbers;
};

const LibraryCase kLibraryCases[] = {
    {"OursWithSevenEntryPoints", "", true},
    {"OneWithOnlyTheSix", "six-exports", false},
};

class SerialNumberLibraryTest : public testing::TestWithParam<LibraryCase> {
protected:
    void SetUp() override {
        m_bridges.Attach({"--loopback", "--serial", "LAB-2"});
        m_bridges.Attach({"--loopback", "--serial", "0042"});
        ASSERT_EQ(m_library.Bind(LibraryBesideTheProgram(GetParam().folder)), BridgeBinding::Bound);
    }

    CVirtualBridges m_bridges;
    CBridgeLibrary m_library;
};

// Bound either way; only ours tells the numbers, and a connection by position works alike.
TEST_P(SerialNumberLibraryTest, BindsAndConnectsByPosition) {
    const bool bTells = GetParam().bTellsSerialNumbers;
    EXPECT_EQ(m_library.TellsSerialNumbers(), bTells);
    EXPECT_EQ(m_library.EntryPoints().pfnGetHIDSerialNumber != nullptr, bTells);
    const std::vector<std::string> vExpected =
        bTells ? std::vector<std::string>{"0042", "LAB-2"} : std::vector<std::string>{"", ""};
    EXPECT_EQ(ListBridgeSerials(m_library), vExpected);

    CBridgeConnection connection(m_library);
    ASSERT_TRUE(connection.Open(1));
    EXPECT_EQ(connection.SerialNumber(), bTells ? "LAB-2" : "");
    EXPECT_TRUE(connection.Configure(MakeUartConfigReport({19200, 1, EParity::Even})));
    EXPECT_FALSE(m_bridges.Bridge(0).WaitForLine("config 19200 8E1").empty())
        << m_bridges.Bridge(0).Summary();
}

// Chosen by position, a bridge with a serial number is followed by it: after an unplug it is
// found again at another position. Without serial numbers, the position is kept.
TEST_P(SerialNumberLibraryTest, TheBridgeChosenByPositionIsFoundAgain) {
    const bool bTells = GetParam().bTellsSerialNumbers;
    CBridgeConnection connection(m_library);
    CBridgeChoice choice = CBridgeChoice::AtPosition(0); // 0042
    std::string strError;
    ASSERT_TRUE(choice.Open(m_library, connection, strError)) << strError;
    EXPECT_EQ(choice.SerialNumber(), bTells ? "0042" : "");
    connection.Close();

    m_bridges.Detach(1);
    m_bridges.Attach({"--loopback", "--serial", "0001"}); // now at position 0
    if (bTells) {
        // Gone: nothing with its number is there, though a bridge is at its position.
        EXPECT_FALSE(choice.OpenAgain(m_library, connection));
        EXPECT_FALSE(connection.IsOpen());
    }
    m_bridges.Attach({"--loopback", "--serial", "0042"}); // position 1
    ASSERT_TRUE(choice.OpenAgain(m_library, connection));
    ASSERT_TRUE(connection.Configure(MakeUartConfigReport({38400, 2, EParity::None})));
    const std::size_t nFound = bTells ? 3 : 2;
    EXPECT_FALSE(m_bridges.Bridge(nFound).WaitForLine("config 38400 8N2").empty())
        << m_bridges.Bridge(nFound).Summary();
}

INSTANTIATE_TEST_SUITE_P(Libraries, SerialNumberLibraryTest, testing::ValuesIn(kLibraryCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ChoiceRefusal {
    const char* name;
    const char* folder;
    const char* serial;
    const char* error;
};

const ChoiceRefusal kRefusals[] = {
    {"NoBridgeHasIt", "", "0043", "no bridge with serial number 0043 is attached"},
    {"TheLibraryTellsNone", "six-exports", "0042",
     "the bridge library tells no serial numbers; name the bridge by position"},
};

class ChoiceRefusalTest : public testing::TestWithParam<ChoiceRefusal> {};

TEST_P(ChoiceRefusalTest, SaysWhyAndLeavesNothingOpen) {
    CVirtualBridges bridges;
    CChildProcess& bridge = bridges.Attach({"--loopback", "--serial", "0042"});
    CBridgeLibrary library;
    ASSERT_EQ(library.Bind(LibraryBesideTheProgram(GetParam().folder)), BridgeBinding::Bound);
    CBridgeConnection connection(library);
    CBridgeChoice choice = CBridgeChoice::WithSerialNumber(GetParam().serial);
    std::string strError;
    EXPECT_FALSE(choice.Open(library, connection, strError));
    EXPECT_EQ(strError, GetParam().error);
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(bridge.CountLines("config"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceRefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
