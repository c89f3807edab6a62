#pragma once

#include "bridge/BridgeConnection.h"
#include "bridge/BridgeLibrary.h"

#include <string>

// The bridge a user chose, by its position in the library's walk or by its serial number,
// and how it is found again after an unplug. Positions change when bridges come and go;
// serial numbers do not, so a bridge is followed by its serial number whenever the library
// tells one that no other attached bridge has, and by its position otherwise (the maker's
// library tells none).
class CBridgeChoice {
public:
    // nPosition counts from 0.
    static CBridgeChoice AtPosition(int nPosition);
    static CBridgeChoice WithSerialNumber(std::string strSerial);
    // The bridge that an open connection was opened on at this position: followed by its
    // serial number when it has one that no other attached bridge has, else by position.
    static CBridgeChoice Of(const CBridgeLibrary& library, const CBridgeConnection& connection,
                            int nPosition);

    // Opens the chosen bridge; false with the reason in strError, and nothing left open.
    // A bridge chosen by position that has a serial number of its own is followed by it
    // from then on.
    bool Open(const CBridgeLibrary& library, CBridgeConnection& connection, std::string& strError);
    // Opens it again after an unplug: the bridge with its serial number wherever that is
    // now, or the one at its position. False, with nothing left open, when it is not there.
    bool OpenAgain(const CBridgeLibrary& library, CBridgeConnection& connection) const;

    // The serial number it is followed by; empty when it goes by position.
    const std::string& SerialNumber() const { return m_strSerial; }

private:
    CBridgeChoice(int nPosition, std::string strSerial);

    bool OpenAtPosition(const CBridgeLibrary& library, CBridgeConnection& connection,
                        std::string& strError);
    bool OpenWithSerial(const CBridgeLibrary& library, CBridgeConnection& connection,
                        std::string& strError);

    int m_nPosition;
    std::string m_strSerial;
};
