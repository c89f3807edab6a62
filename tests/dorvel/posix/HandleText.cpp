/*
 * Carries text through a handle as report payload, resolving the handle to its descriptor for the
 * report helpers.
 */
#include "tests/dorvel/HandleText.h"

#include "platform/posix/HandleFd.h"
#include "tests/dorvel/posix/ReportIo.h"

// All the text goes into one output report; nothing here splits it.
bool SendText(void* hHandle, std::string_view text) {
    return SendReport(HandleFd(hHandle),
                      MakeOutputReport(std::span(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                 text.size())));
}

std::string ReadText(void* hHandle, std::size_t nBytes, std::chrono::milliseconds timeout) {
    const std::vector<std::uint8_t> vPayload = ReadPayload(HandleFd(hHandle), nBytes, timeout);
    return {vPayload.begin(), vPayload.end()};
}
