#include "platform/ReportIo.h"

#include <windows.h>

// mingw-w64's hid.dll headers do not declare their functions extern "C".
extern "C" {
#include <hidsdi.h>
}

std::size_t InputBufferReports(HANDLE hDevice) {
    // A virtual bridge's pipe holds what its bridge queues, modelled on a hidraw node.
    if (IsMessageHandle(hDevice)) {
        return kNodeInputReports;
    }
    // The HID class driver's count for this handle: 32 unless it was raised.
    ULONG nBuffers = 0;
    if (!::HidD_GetNumInputBuffers(hDevice, &nBuffers)) {
        return 0;
    }
    return nBuffers;
}
