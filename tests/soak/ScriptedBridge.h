#pragma once

#include "dorvel/posix/BridgeSocket.h"
#include "platform/posix/UniqueFd.h"
#include "tests/soak/ReportScript.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A bridge on the virtual bridges' socket protocol that sends input reports exactly as its
// script gives them, well-formed or not, which the virtual bridge never does. Its log is
// the virtual bridge's: "attached NAME", "open", "close", "config HEX", and "sent N" once
// the script went out.
class CScriptedBridge {
public:
    struct Options {
        std::string strName;
        // Sent once the first configuration report has been answered, to every handle
        // open then except the one that sent the report: the connection's receive handle.
        std::vector<ReportPacket> vScript;
        // The configuration report is not answered: the bridge goes away with it, as a
        // bridge unplugged in the middle of a start.
        bool bUnplugOnConfig = false;
        // The bridge goes away as soon as it has taken this many handles; 0 never.
        int nUnplugOnOpen = 0;
    };

    CScriptedBridge(Options options, std::function<void(const std::string&)> fnLog);
    CScriptedBridge(const CScriptedBridge&) = delete;
    CScriptedBridge& operator=(const CScriptedBridge&) = delete;

    // False with the reason when the socket cannot be made.
    bool Attach(std::string& strError);
    // Serves the handles until fdStop is readable or the bridge unplugs itself; then every
    // handle sees its end.
    void Run(int fdStop);

private:
    struct Handle {
        CUniqueFd fd;
    };

    bool AcceptHandles();
    // False when the bridge unplugs itself.
    bool Serve(Handle& handle, bool& bClosed);
    void Answer(const std::vector<std::uint8_t>& vPacket, int fdReply, const Handle& from);
    void SendScript(const Handle& from);

    Options m_options;
    std::function<void(const std::string&)> m_fnLog;
    CBridgeSocket m_socket;
    std::vector<std::unique_ptr<Handle>> m_vHandles;
    int m_nOpened = 0;
    bool m_bScriptSent = false;
};
