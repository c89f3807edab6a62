#pragma once

#include "tests/dialog/DialogDriver.h"

#include "res/Resource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

// The moments of a connection at which the unplug cases pull its bridge, on every kind of
// bridge that the dialog is driven on, and what the dialog does about it.
struct UnplugMoment {
    const char* name;
    bool bWriting; // a Write TX is under way at the unplug
};

inline constexpr UnplugMoment kUnplugMoments[] = {{"WhileIdle", false}, {"DuringAWrite", true}};

// Names the case in test listings.
inline void PrintTo(const UnplugMoment& moment, std::ostream* pOut) {
    *pOut << moment.name;
}

// From the steps, once the bridge is pulled: the connection ends as Stop ends it, the dialog
// back where Start begins and its Write TX idle, and a box tells the user within the timeout.
inline void ExpectTheUnplugEndedTheConnection(CDialogDriver& driver,
                                              std::chrono::milliseconds timeout) {
    EXPECT_TRUE(driver.PumpUntil([&] { return !driver.MessageBoxes().empty(); }, timeout));
    EXPECT_EQ(driver.Text(IDC_BTN_START), u"Start");
    EXPECT_FALSE(driver.IsEnabled(IDC_BTN_WRITETX));
    EXPECT_EQ(driver.Text(IDC_BTN_WRITETX), u"Write TX");
}

// What the box says: that the bridge went, not that a write failed.
inline const std::vector<std::u16string> kUnplugTexts{
    u"The Marovia HID_USB Bridge was disconnected"};
