#include "app/TavrinDlg.h"
#include "bridge/BridgeLibrary.h"

#include <string>

// Lists the attached bridges as "1" to "n" in the order of the library's walk, opening and
// closing each once, and selects the first.
void CTavrinDlg::OnBnClickedRefresh() {
    m_comboDevice.ResetContent();
    if (!IsBridgeLibraryBound()) {
        return;
    }
    HANDLE hDevice = g_pfnOpenFirstHIDDevice(g_nBridgeVendorId, g_nBridgeProductId, 0, 0, 1);
    if (hDevice == nullptr) {
        return;
    }
    int nCount = 0;
    do {
        g_pfnCloseHIDDevice(hDevice);
        ++nCount;
        const std::string number = std::to_string(nCount);
        m_comboDevice.AddString(std::u16string(number.begin(), number.end()));
        hDevice = g_pfnOpenNextHIDDevice(g_nBridgeVendorId, g_nBridgeProductId, 0, 0, 1);
    } while (hDevice != nullptr);
    m_comboDevice.SetCurSel(0);
}
