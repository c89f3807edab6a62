// Binding the companion library by path, as every front end does.
#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/VirtualBridges.h"

#include <gtest/gtest.h>

namespace {

struct BindingCase {
    const char* name;
    std::u16string path;
    BridgeBinding expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure,
// not its raw bytes.
void PrintTo(const BindingCase& bindingCase, std::ostream* pOut) {
    *pOut << bindingCase.name;
}

class LibraryBindingTest : public testing::TestWithParam<BindingCase> {};

TEST_P(LibraryBindingTest, BindsAllSixOrSaysWhy) {
    CBridgeLibrary library;
    EXPECT_EQ(library.Bind(GetParam().path), GetParam().expected);
    // Only a full binding may count as bound: a library that loads but lacks a function has to
    // leave the object unbound.
    EXPECT_EQ(library.IsBound(), GetParam().expected == BridgeBinding::Bound);
}

const BindingCase kBindingCases[] = {
    {"TheLibraryBesideTheProgram", LibraryBesideTheProgram(), BridgeBinding::Bound},
    {"NoSuchFile", LibraryBesideTheProgram("nonexistent"), BridgeBinding::NoLibrary},
    // A name without a folder would make the loader search for it, and find the one
    // beside the program.
    {"ANameWithoutAFolder", kBridgeLibraryName, BridgeBinding::NoLibrary},
    {"ALibraryWithoutGetFeature", LibraryBesideTheProgram("lacks-get-feature"),
     BridgeBinding::MissingFunction},
    {"ALibraryWithoutHIDDeviceExist", LibraryBesideTheProgram("lacks-hid-device-exist"),
     BridgeBinding::MissingFunction},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, LibraryBindingTest, testing::ValuesIn(kBindingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(UnboundLibraryTest, ReachesNoBridge) {
    CVirtualBridges bridges;
    // With a bridge attached, the count of 0 below comes from the missing binding and not from a
    // lack of bridges.
    CChildProcess& bridge = bridges.Attach();
    CBridgeLibrary library;
    ASSERT_EQ(library.Bind(LibraryBesideTheProgram("lacks-get-feature")),
              BridgeBinding::MissingFunction);
    EXPECT_EQ(CountBridges(library), 0);
    CBridgeConnection connection(library);
    EXPECT_FALSE(connection.Open(0));
    // Checks from the bridge's side as well: a failed Open alone would not show that no request
    // reached it.
    EXPECT_EQ(bridge.CountLines("open"), 0u);
}

} // namespace
