#pragma once

#include "tests/kernel/KernelBridge.h"

#include <memory>
#include <string>

// The ways a bridge attaches to the guest's kernel.
enum class EKernelBridge {
    Uhid,            // a uhid device: HID core and hidraw only
    UsbInterruptOut, // a USB gadget whose output reports use its interrupt OUT endpoint
    UsbControlOut,   // a USB gadget without one: output and feature reports as SET_REPORT
};

// Attaches a new bridge with a serial number of its own; throws std::runtime_error when
// it cannot.
std::unique_ptr<CKernelBridge> PlugKernelBridge(EKernelBridge eKind);

// A name for test names: letters only.
std::string KernelBridgeName(EKernelBridge eKind);
