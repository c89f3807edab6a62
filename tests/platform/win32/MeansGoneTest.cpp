#include "platform/win32/ReportTransfer.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    const char* name;
    DWORD error;
    bool bGone;
};

// What a failed transfer's code says of the bridge. Wine's HID stack gives
// ERROR_ACCESS_DENIED for the transfers on a device that was unplugged; a refused report
// on a device still there is a failure, and an abort is judged by who ended the transfer.
const ErrorCase kErrorCases[] = {
    {"BrokenPipe", ERROR_BROKEN_PIPE, true},
    {"PipeNotConnected", ERROR_PIPE_NOT_CONNECTED, true},
    {"NoData", ERROR_NO_DATA, true},
    {"DeviceNotConnected", ERROR_DEVICE_NOT_CONNECTED, true},
    {"DeviceRemoved", ERROR_DEVICE_REMOVED, true},
    {"BadCommand", ERROR_BAD_COMMAND, true},
    {"AccessDenied", ERROR_ACCESS_DENIED, true},
    {"FileNotFound", ERROR_FILE_NOT_FOUND, true},
    {"InvalidHandle", ERROR_INVALID_HANDLE, true},
    {"GenFailure", ERROR_GEN_FAILURE, false},
    {"OperationAborted", ERROR_OPERATION_ABORTED, false},
    {"InvalidParameter", ERROR_INVALID_PARAMETER, false},
    {"NotEnoughMemory", ERROR_NOT_ENOUGH_MEMORY, false},
    {"Timeout", ERROR_SEM_TIMEOUT, false},
};

class MeansGoneTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(MeansGoneTest, TellsAGoneBridgeFromAFailure) {
    EXPECT_EQ(MeansGone(GetParam().error), GetParam().bGone);
}

INSTANTIATE_TEST_SUITE_P(Errors, MeansGoneTest, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& param) {
                             return param.param.name;
                         });

} // namespace
