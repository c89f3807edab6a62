#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <string>

namespace {

bool EndsInABreakOrSpace(const std::u16string& text) {
    return !text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ');
}

// Every code gets a text to end a message with, the system's or its number: a message
// that ends in "cannot listen on 127.0.0.1:4000: " says nothing.
TEST(SystemErrorTextTest, EveryCodeHasATextWithoutALineBreak) {
    for (const int nError : {int{ERROR_FILE_NOT_FOUND}, int{ERROR_DISK_FULL}, WSAEADDRINUSE,
                             WSAEADDRNOTAVAIL, WSAECONNRESET, 0x2FFFFFFF}) {
        const std::u16string text = SystemErrorText(nError);
        EXPECT_FALSE(text.empty()) << nError;
        EXPECT_FALSE(EndsInABreakOrSpace(text)) << nError;
    }
}

TEST(SystemErrorTextTest, ACodeWithoutATextIsGivenByNumber) {
    EXPECT_EQ(SystemErrorText(0x2FFFFFFF), u"error 805306367");
}

} // namespace
