/*
 * Makes the bridge that belongs to each kind and gives it a serial number unique within the
 * process. The two USB kinds share one class and differ only in how output reports reach the
 * device.
 */
#include "tests/kernel/KernelBridgeKind.h"

#include "tests/kernel/GadgetBridge.h"
#include "tests/kernel/UhidBridge.h"

#include <atomic>

std::unique_ptr<CKernelBridge> PlugKernelBridge(EKernelBridge eKind) {
    // The serial number finds the bridge's node, so no two bridges of a run share one.
    static std::atomic<int> s_nPlugged{0};
    // The counter is raised before use, so the first bridge is tavrin-k1; being atomic, it gives
    // two threads different numbers.
    const std::string strSerial = "tavrin-k" + std::to_string(++s_nPlugged);
    switch (eKind) {
    case EKernelBridge::Uhid:
        return std::make_unique<CUhidBridge>(strSerial);
    case EKernelBridge::UsbInterruptOut:
        return std::make_unique<CGadgetBridge>(strSerial, EGadgetOutput::InterruptEndpoint);
    case EKernelBridge::UsbControlOut:
        return std::make_unique<CGadgetBridge>(strSerial, EGadgetOutput::ControlTransfer);
    }
    // Reached only with a value that is none of the enumerators.
    return nullptr;
}

std::string KernelBridgeName(EKernelBridge eKind) {
    switch (eKind) {
    case EKernelBridge::Uhid:
        return "Uhid";
    case EKernelBridge::UsbInterruptOut:
        return "UsbInterruptOut";
    case EKernelBridge::UsbControlOut:
        return "UsbControlOut";
    }
    return "Unknown";
}
