/*
 * Remembers which bridge to use, by position or by serial number, and opens it. A non-empty serial
 * number decides; otherwise the position does. Opening by position reads the serial number of the
 * bridge it got and keeps it if no other attached bridge shares it, so that OpenAgain can find the
 * same bridge after the positions have shifted. Positions count from 0 here and from 1 in the
 * error messages.
 */
#include "bridge/BridgeChoice.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The positions, from 0, of the bridges with this serial number.
std::vector<int> PositionsOf(const std::vector<std::string>& vSerials,
                             const std::string& strSerial) {
    std::vector<int> vPositions;
    for (std::size_t i = 0; i < vSerials.size(); ++i) {
        if (vSerials[i] == strSerial) {
            vPositions.push_back(static_cast<int>(i));
        }
    }
    return vPositions;
}

} // namespace

CBridgeChoice::CBridgeChoice(int nPosition, std::string strSerial)
    : m_nPosition(nPosition), m_strSerial(std::move(strSerial)) {}

CBridgeChoice CBridgeChoice::AtPosition(int nPosition) {
    return CBridgeChoice(nPosition, {});
}

CBridgeChoice CBridgeChoice::WithSerialNumber(std::string strSerial) {
    // The position is unknown until OpenWithSerial has found the bridge; -1 holds its place.
    return CBridgeChoice(-1, std::move(strSerial));
}

// Expects the connection to be open already, since the serial number is read from it.
CBridgeChoice CBridgeChoice::Of(const CBridgeLibrary& library, const CBridgeConnection& connection,
                                int nPosition) {
    // A serial number that two attached bridges share cannot tell them apart later.
    std::string strSerial = connection.SerialNumber();
    // With serials A, B, A attached, A is found at 0 and 2 and is dropped, while B is kept. A
    // number missing from the list is dropped too.
    if (strSerial.empty() || PositionsOf(ListBridgeSerials(library), strSerial).size() != 1) {
        strSerial.clear();
    }
    return CBridgeChoice(nPosition, std::move(strSerial));
}

bool CBridgeChoice::Open(const CBridgeLibrary& library, CBridgeConnection& connection,
                         std::string& strError) {
    return m_strSerial.empty() ? OpenAtPosition(library, connection, strError)
                               : OpenWithSerial(library, connection, strError);
}

bool CBridgeChoice::OpenAtPosition(const CBridgeLibrary& library, CBridgeConnection& connection,
                                   std::string& strError) {
    const std::string strNumber = std::to_string(m_nPosition + 1);
    if (!connection.Open(m_nPosition)) {
        // The bridges are counted only after a failure, to choose the message: with two attached,
        // position 2 gives "no bridge 3 is attached".
        strError = CountBridges(library) <= m_nPosition ? "no bridge " + strNumber + " is attached"
                                                        : "cannot open bridge " + strNumber;
        return false;
    }
    *this = Of(library, connection, m_nPosition);
    return true;
}

bool CBridgeChoice::OpenWithSerial(const CBridgeLibrary& library, CBridgeConnection& connection,
                                   std::string& strError) {
    // Asked first, so that the error names what the library lacks and not an absent bridge.
    if (!library.TellsSerialNumbers()) {
        strError = "the bridge library tells no serial numbers; name the bridge by position";
        return false;
    }
    const std::vector<int> vPositions = PositionsOf(ListBridgeSerials(library), m_strSerial);
    if (vPositions.empty()) {
        strError = "no bridge with serial number " + m_strSerial + " is attached";
        return false;
    }
    if (vPositions.size() > 1) {
        strError = std::to_string(vPositions.size()) + " bridges have serial number " +
                   m_strSerial + "; name one by position";
        return false;
    }
    // Recorded for the choice; OpenAgain looks the serial number up afresh and does not rely on
    // it.
    m_nPosition = vPositions.front();
    if (!OpenAgain(library, connection)) {
        strError = "cannot open the bridge with serial number " + m_strSerial;
        return false;
    }
    return true;
}

// Leaves the choice as it is and gives no reason for a failure; the caller words the error.
bool CBridgeChoice::OpenAgain(const CBridgeLibrary& library, CBridgeConnection& connection) const {
    if (m_strSerial.empty()) {
        return connection.Open(m_nPosition);
    }
    const std::vector<int> vPositions = PositionsOf(ListBridgeSerials(library), m_strSerial);
    // Bridges may have come and gone between the walks: the one opened must still be it.
    if (vPositions.size() != 1 || !connection.Open(vPositions.front())) {
        return false;
    }
    // A different bridge has taken the position since the list was read. It is closed again, so
    // that this failure does not leave the wrong bridge open.
    if (connection.SerialNumber() != m_strSerial) {
        connection.Close();
        return false;
    }
    return true;
}
