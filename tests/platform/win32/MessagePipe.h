#pragma once

#include "platform/DataReport.h"
#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

// How a bridge handle was opened: the maker's library may open its handles either way.
enum class HandleMode { Overlapped, Synchronous };

// A named pipe in message mode, as a virtual bridge offers: the client end is the bridge
// handle, the server end the bridge, whose every message is one report.
class CMessagePipe {
public:
    // nBufferBytes: what each direction of the pipe holds before a write waits.
    explicit CMessagePipe(HandleMode mode, DWORD nBufferBytes = 64 * 1024);

    HANDLE Handle() const { return m_hClient.Get(); }

    // The bridge's side; each false on failure.
    bool Send(const std::vector<std::uint8_t>& message);
    // The next message the handle wrote, or nothing within the time given.
    std::optional<std::vector<std::uint8_t>> Receive(DWORD dwTimeoutMs);
    // Unplugs the bridge: what it sent stays readable, then the handle's reads fail.
    void CloseBridge() { m_hServer.Reset(); }

private:
    CUniqueHandle m_hServer;
    CUniqueHandle m_hClient;
};

// The report as the pipe's message: all its bytes, the report identifier first.
std::vector<std::uint8_t> AsMessage(const DataReport& report);
