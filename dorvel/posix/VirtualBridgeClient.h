#pragma once

#include "platform/posix/UniqueFd.h"

#include <cstdint>
#include <span>
#include <string>

// Connects a new handle to the bridge listening at strPath. Refuses a server that another
// user runs. Never blocks on a bridge that does not accept: such a bridge counts as gone.
CUniqueFd ConnectVirtualBridge(const std::string& strPath);

// Delivers a feature report to the bridge of the handle and waits for its answer.
bool SendVirtualFeature(int nHandleFd, std::span<const std::uint8_t> report);

// Reads the bridge's feature report into report (at most its size); the number of bytes
// stored, 0 on failure.
std::size_t ReadVirtualFeature(int nHandleFd, std::span<std::uint8_t> report);

// The bridge's serial number; empty when it has none, is gone, or is older than the
// request.
std::string ReadVirtualSerialNumber(int nHandleFd);
