#include "platform/ReportIo.h"
#include "platform/win32/UniqueHandle.h"

#include <gtest/gtest.h>

namespace {

// An anonymous pipe carries bytes, not messages: reports are not taken from it as from a
// virtual bridge's pipe.
TEST(MessageHandleTest, AByteStreamIsNoMessageHandle) {
    HANDLE hRead = nullptr;
    HANDLE hWrite = nullptr;
    ASSERT_TRUE(::CreatePipe(&hRead, &hWrite, nullptr, 0));
    const CUniqueHandle read(hRead);
    const CUniqueHandle write(hWrite);
    EXPECT_FALSE(IsMessageHandle(read.Get()));
}

} // namespace
