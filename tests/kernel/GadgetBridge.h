#pragma once

#include "tests/kernel/KernelBridge.h"
#include "tests/kernel/UndoStack.h"

#include "platform/posix/UniqueFd.h"

#include <string>
#include <thread>

// How the host's output reports reach a USB gadget. The kernel's HID gadget function
// cannot do both at once: with an interrupt OUT endpoint it stalls every SET_REPORT, so
// a feature report fails; without one, output and feature reports come as SET_REPORT
// control transfers, and it keeps only the latest of them until it is read.
enum class EGadgetOutput {
    InterruptEndpoint, // output reports over the interrupt OUT endpoint, no feature reports
    ControlTransfer,   // output and feature reports as SET_REPORT on endpoint 0
};

// A bridge that is a USB device: a configfs HID gadget bound to a dummy_hcd controller,
// so that the host's USB core and USB HID driver sit between it and hidraw as they do for
// a real bridge. The device's side is /dev/hidgN.
class CGadgetBridge final : public CKernelBridge {
public:
    // Throws std::runtime_error when the gadget cannot be made, no controller is free, or
    // the host shows no node.
    CGadgetBridge(const std::string& strSerial, EGadgetOutput eOutput);
    ~CGadgetBridge() override;

    void Unplug() override;

protected:
    bool SendInputReport(std::span<const std::uint8_t> report) override;

private:
    void Build();
    void BindToFreeController();
    void OpenDeviceSide();
    // Runs on the bridge's own thread: takes what the host sends.
    void Run();
    // Stops the thread, closes the device's side and leaves the controller; idempotent.
    void Detach();

    EGadgetOutput m_eOutput;
    std::string m_strGadget;   // its folder in configfs
    std::string m_strFunction; // its HID function's folder
    CUndoStack m_undo;         // removes the folders, in reverse order
    bool m_bBound = false;
    CUniqueFd m_fdDevice; // /dev/hidgN
    CUniqueFd m_fdStop;
    std::thread m_thread;
};
