/*
 * Checks ParseHidUevent and ParseHidUniq against two tables of uevent texts. Each row is one test,
 * named after the row, that parses its text and compares the result with the expected value.
 */
#include "dorvel/posix/HidId.h"

#include <gtest/gtest.h>

namespace {

struct HidIdCase {
    const char* name;
    const char* uevent;
    // Empty when the parser must refuse the text.
    std::optional<HidId> expected;
};

// The fields are read as hexadecimal numbers, so 3:1209:1 and 0003:00001209:00000001 give the same
// result. Leading zeros are accepted only up to the field's width: 000001209 has nine digits and
// is refused, though its value would fit.
const HidIdCase kCases[] = {
    {"UsbBridge", "DRIVER=hid-generic\nHID_ID=0003:00001209:00000001\nHID_NAME=Bridge\n",
     HidId{3, 0x1209, 1}},
    {"FirstLine", "HID_ID=0003:00001209:00000001", HidId{3, 0x1209, 1}},
    {"FewerDigits", "HID_ID=3:1209:1\n", HidId{3, 0x1209, 1}},
    {"LowerCaseHex", "HID_ID=0005:0000abcd:0000ef01\n", HidId{5, 0xABCD, 0xEF01}},
    {"NoHidId", "DRIVER=hid-generic\nHID_NAME=Bridge\n", {}},
    {"KeyMustStartTheLine", "XHID_ID=0003:00001209:00000001\n", {}},
    {"TwoFields", "HID_ID=0003:00001209\n", {}},
    {"FourFields", "HID_ID=0003:00001209:00000001:0\n", {}},
    {"EmptyField", "HID_ID=0003::00000001\n", {}},
    {"NotHex", "HID_ID=0003:0000120G:00000001\n", {}},
    {"TrailingSpace", "HID_ID=0003:00001209:00000001 \n", {}},
    {"FieldTooLong", "HID_ID=0003:000001209:00000001\n", {}},
    {"Empty", "", {}},
};

class HidIdTest : public testing::TestWithParam<HidIdCase> {};

TEST_P(HidIdTest, ReadsTheNumbers) {
    const HidIdCase& c = GetParam();
    const std::optional<HidId> id = ParseHidUevent(c.uevent);
    // Stops the test when only one side has a value, so that the comparisons below can read both.
    ASSERT_EQ(id.has_value(), c.expected.has_value());
    if (id) {
        EXPECT_EQ(id->nBus, c.expected->nBus);
        EXPECT_EQ(id->nVendor, c.expected->nVendor);
        EXPECT_EQ(id->nProduct, c.expected->nProduct);
    }
}

// googletest accepts only letters, digits and underscores in these names and needs them to be
// unique within the suite, which binds the name of every new row.
INSTANTIATE_TEST_SUITE_P(Cases, HidIdTest, testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct UniqCase {
    const char* name;
    const char* uevent;
    // An empty string stands both for an empty HID_UNIQ= and for a missing line; the parser does
    // not tell them apart.
    const char* expected;
};

// hid-core writes HID_UNIQ= for every device, empty when it has no serial number string.
const UniqCase kUniqCases[] = {
    {"UsbBridge",
     "DRIVER=hid-generic\nHID_ID=0003:00001209:00000001\nHID_UNIQ=A1B2C3\nMODALIAS=hid:b0003\n",
     "A1B2C3"},
    {"LastLineWithoutBreak", "HID_ID=0003:00001209:00000001\nHID_UNIQ=0042", "0042"},
    {"SpacesAreKept", "HID_UNIQ=SN 7 x\n", "SN 7 x"},
    {"NoSerialNumber", "HID_ID=0003:00001209:00000001\nHID_UNIQ=\n", ""},
    {"NoUniqLine", "HID_ID=0003:00001209:00000001\nHID_PHYS=usb-1/input0\n", ""},
    {"KeyMustStartTheLine", "XHID_UNIQ=A1\n", ""},
    {"FirstOfTwo", "HID_UNIQ=one\nHID_UNIQ=two\n", "one"},
};

class HidUniqTest : public testing::TestWithParam<UniqCase> {};

TEST_P(HidUniqTest, ReadsTheSerialNumber) {
    EXPECT_EQ(ParseHidUniq(GetParam().uevent), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HidUniqTest, testing::ValuesIn(kUniqCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
