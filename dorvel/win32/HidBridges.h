#pragma once

// Real bridges: the HID interfaces that SetupAPI lists, reached through hid.dll.

#include "platform/win32/UniqueHandle.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The device paths of the present HID interfaces whose device has these identifiers,
// sorted by path: SetupAPI's own order is that of installation, not a stable one.
std::vector<std::wstring> FindHidBridges(std::uint32_t nVendor, std::uint32_t nProduct);

// Opened for reading and writing, shared with other handles on the same bridge, for
// overlapped I/O, keeping as many input reports as the driver allows (RaiseInputBuffers),
// so that any program that reads it has the most time. Invalid on failure.
CUniqueHandle OpenHidBridge(const std::wstring& strPath);

// HidD_SetFeature: byte 0 of the report is its identifier. A report shorter than the
// device's feature report goes out zero-filled to its length, as the driver requires.
bool HidSetFeature(HANDLE hDevice, std::span<const std::uint8_t> report);
// HidD_GetFeature: the number of bytes stored, 0 on failure.
std::size_t HidGetFeature(HANDLE hDevice, std::span<std::uint8_t> report);

// HidD_GetSerialNumberString, as UTF-8; empty when the device has none.
std::string HidSerialNumber(HANDLE hDevice);
