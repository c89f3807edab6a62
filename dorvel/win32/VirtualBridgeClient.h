#pragma once

#include "platform/win32/UniqueHandle.h"

#include <cstdint>
#include <span>
#include <string>

// A new handle on the bridge whose handles' pipe is strPipe: a pipe client end in message
// mode, opened for overlapped I/O. Every message the bridge sends on it is one 33-byte
// input report (byte 0 the report identifier 0, byte 1 the payload length, then the
// payload), as a read of a HID handle returns; every 33-byte message written to it whose
// byte 0 is 0 is one output report. Invalid when the bridge is gone or refuses.
CUniqueHandle ConnectVirtualBridge(const std::wstring& strPipe);

// Delivers a feature report to the bridge over a control connection of its own and waits
// for the bridge's answer.
bool SendVirtualFeature(const std::wstring& strPipe, std::span<const std::uint8_t> report);

// Reads the bridge's feature report into report (at most its size); the number of bytes
// stored, 0 on failure.
std::size_t ReadVirtualFeature(const std::wstring& strPipe, std::span<std::uint8_t> report);

// The bridge's serial number; empty when it has none, is gone, or is older than the
// request.
std::string ReadVirtualSerialNumber(const std::wstring& strPipe);
