#pragma once

#include "bridge/BridgeLibrary.h"
#include "bridge/UartConfigReport.h"

#include <string>
#include <vector>

// The two handles of a connection, on the same bridge: configuration and output reports go
// to the transmit handle, input reports are read from the receive one. Both are closed
// by Close and by the destructor, the transmit handle first.
class CBridgeConnection {
public:
    explicit CBridgeConnection(const CBridgeLibrary& library) : m_library(library) {}
    ~CBridgeConnection() { Close(); }
    CBridgeConnection(const CBridgeConnection&) = delete;
    CBridgeConnection& operator=(const CBridgeConnection&) = delete;

    // Opens both handles on the bridge at this position of the library's walk; false, with
    // neither left open, when either cannot be opened. Each open counts a new connection.
    bool Open(int nPosition);
    // Sends the UART configuration report on the transmit handle; false when the bridge
    // refused it, and it then keeps its last configuration.
    bool Configure(const UartConfigReport& report) const;
    void Close();
    // Takes over the handles that other opened on the same library, as a new connection;
    // other is left closed.
    void TakeOver(CBridgeConnection& other);

    bool IsOpen() const { return m_hTxDevice != nullptr; }
    HANDLE TxHandle() const { return m_hTxDevice; }
    HANDLE RxHandle() const { return m_hRxDevice; }
    // Counts the opens, so that news from an earlier connection is told apart.
    unsigned Number() const { return m_nNumber; }
    // The serial number of the bridge both handles are on; empty when the library does not
    // tell it, the bridge has none, or the two handles' differ (the walk changed between
    // the two opens).
    std::string SerialNumber() const;

private:
    const CBridgeLibrary& m_library;
    HANDLE m_hTxDevice = nullptr;
    HANDLE m_hRxDevice = nullptr;
    unsigned m_nNumber = 0;
};

// Opens the bridge at this position of the library's walk; the first open passes
// bFirstFlag, every later one 1. Null when no bridge is there.
HANDLE OpenBridgeAt(const CBridgeLibrary& library, int nPosition, int bFirstFlag);

// Walks the attached bridges, opening and closing each once; returns how many there are.
int CountBridges(const CBridgeLibrary& library);

// Walks the attached bridges, opening and closing each once: the serial number of each, by
// position from 0, empty where the library does not tell it or the bridge has none.
std::vector<std::string> ListBridgeSerials(const CBridgeLibrary& library);
