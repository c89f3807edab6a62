#include "bridge/BridgeConnection.h"

#include "platform/InputBuffers.h"

#include <utility>

bool CBridgeConnection::Open(int nPosition) {
    Close();
    // Both walks always run, the transmit handle's first.
    HANDLE hTx = OpenBridgeAt(m_library, nPosition, 0);
    HANDLE hRx = OpenBridgeAt(m_library, nPosition, 1);
    // A handle whose partner failed to open is closed, not left open.
    if (hTx == nullptr || hRx == nullptr) {
        m_library.Close(hTx);
        m_library.Close(hRx);
        return false;
    }
    // The receive handle keeps as many reports as the system allows while the reader is
    // away, whatever the library asked for: Windows' driver keeps 32 unless asked.
    RaiseInputBuffers(hRx);
    m_hTxDevice = hTx;
    m_hRxDevice = hRx;
    ++m_nNumber;
    return true;
}

bool CBridgeConnection::Configure(const UartConfigReport& report) const {
    return m_library.SetFeature(m_hTxDevice, report.data(), report.size());
}

void CBridgeConnection::Close() {
    m_library.Close(m_hTxDevice);
    m_hTxDevice = nullptr;
    m_library.Close(m_hRxDevice);
    m_hRxDevice = nullptr;
}

void CBridgeConnection::TakeOver(CBridgeConnection& other) {
    Close();
    m_hTxDevice = std::exchange(other.m_hTxDevice, nullptr);
    m_hRxDevice = std::exchange(other.m_hRxDevice, nullptr);
    ++m_nNumber;
}

std::string CBridgeConnection::SerialNumber() const {
    std::string strSerial = m_library.SerialNumber(m_hTxDevice);
    return strSerial == m_library.SerialNumber(m_hRxDevice) ? strSerial : std::string();
}

HANDLE OpenBridgeAt(const CBridgeLibrary& library, int nPosition, int bFirstFlag) {
    HANDLE hDevice = library.OpenFirst(bFirstFlag);
    for (int i = 0; i < nPosition; ++i) {
        library.Close(hDevice);
        // A null result does not end the walk: the next pass asks again.
        hDevice = library.OpenNext(1);
    }
    return hDevice;
}

int CountBridges(const CBridgeLibrary& library) {
    int nCount = 0;
    for (HANDLE hDevice = library.OpenFirst(1); hDevice != nullptr; hDevice = library.OpenNext(1)) {
        library.Close(hDevice);
        ++nCount;
    }
    return nCount;
}

std::vector<std::string> ListBridgeSerials(const CBridgeLibrary& library) {
    std::vector<std::string> vSerials;
    for (HANDLE hDevice = library.OpenFirst(1); hDevice != nullptr; hDevice = library.OpenNext(1)) {
        vSerials.push_back(library.SerialNumber(hDevice));
        library.Close(hDevice);
    }
    return vSerials;
}
