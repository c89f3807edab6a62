#pragma once

#include "tests/kernel/KernelBridgeKind.h"
#include "tests/kernel/TrackedHandles.h"
#include "tests/support/DorvelApi.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Bridges attached to the guest's kernel for one test, and the handles it opened through
// libDorvel.so. At the end the handles still open are closed, then the bridges unplugged.
class CGuestFixture : public testing::Test {
protected:
    CGuestFixture();
    ~CGuestFixture() override;

    // Attaches one more bridge and waits until a walk can open it.
    CKernelBridge& Plug(EKernelBridge eKind);
    CKernelBridge& Bridge(std::size_t nIndex) { return *m_vBridges.at(nIndex); }

    void* Track(void* hHandle) { return m_handles.Track(hHandle); }
    std::int32_t Close(void* hHandle) { return m_handles.Close(hHandle); }
    void* OpenAt(int nPosition, std::int32_t nFirstFlag = 1) {
        return m_handles.OpenAt(nPosition, nFirstFlag);
    }

    // Which plugged bridge, by its index in the order of plugging, the handle is open on;
    // -1 for none.
    int BridgeOf(void* hHandle) const;

    const BridgeEntryPoints& m_api;

private:
    std::vector<std::unique_ptr<CKernelBridge>> m_vBridges;
    CTrackedHandles<BridgeEntryPoints> m_handles{m_api, kVendor, kProduct};
};

// The hidraw nodes that this process holds open now.
std::size_t OpenHidrawDescriptors();

// All three ways of attaching a bridge, for INSTANTIATE_TEST_SUITE_P.
inline constexpr EKernelBridge kAllBridgeKinds[] = {
    EKernelBridge::Uhid, EKernelBridge::UsbInterruptOut, EKernelBridge::UsbControlOut};

// Names test cases after the way of attaching.
struct BridgeKindName {
    std::string operator()(const testing::TestParamInfo<EKernelBridge>& info) const {
        return KernelBridgeName(info.param);
    }
};
