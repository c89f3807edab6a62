#pragma once

#include "dorvel/Uart.h"
#include "dorvel/VirtualBridgeCore.h"
#include "dorvel/win32/BridgePipeClient.h"
#include "dorvel/win32/ControlSession.h"
#include "dorvel/win32/PipeListener.h"
#include "platform/win32/UniqueHandle.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A simulated bridge on Windows: the pipe that handles connect to, the control pipe that
// feature requests come on, its file in the bridges' folder, and a UART. Bytes from the
// UART go to every handle as input reports; output reports' payloads go to the UART;
// configuration reports set the UART. One thread runs the whole bridge in Run(), waiting
// on the events of its overlapped pipe operations. It waits on at most 64 objects at once
// (the system's limit); beyond some thirty handles it looks at the others every
// millisecond instead.
class CVirtualBridge {
public:
    using Clock = std::chrono::steady_clock;

    // hUartEvent: an event the UART sets when its far end has sent bytes or has room again
    // (the UART owns it). Without one the UART's lines are wired together, a loopback.
    CVirtualBridge(std::unique_ptr<CUart> pUart, VirtualBridgeSinks sinks,
                   VirtualBridgeTiming timing, HANDLE hUartEvent = nullptr);
    CVirtualBridge(const CVirtualBridge&) = delete;
    CVirtualBridge& operator=(const CVirtualBridge&) = delete;
    ~CVirtualBridge();

    // Creates the folder when needed, opens the pipes, writes NAME.bridge (a unique name
    // that sorts by attach time when strName is empty) and reports "attached". A name
    // given is also the bridge's serial number; a made-up one is not, as it changes with
    // every attach. False with a message that names the path and the system's reason.
    bool Attach(const std::wstring& strDir, const std::string& strName, std::string& strError);

    // Serves the handles until Stop(), or until hStop (when given) is set, then unplugs:
    // the file goes and every handle's pipe instance is closed, so their reads and writes
    // fail with a broken pipe.
    void Run(HANDLE hStop = nullptr);
    // Callable from any thread, a console control handler's too, also before Run().
    void Stop();

    const std::string& Name() const { return m_core.Name(); }

private:
    // Attaches as strName through strFile, unless a bridge that answers has it.
    bool Listen(const std::wstring& strFile, const std::string& strName, std::string& strError);
    std::vector<HANDLE> Waits(HANDLE hStop) const;
    std::optional<Clock::time_point> NextDeadline() const;

    void AcceptHandles();
    void ServeSessions();
    void ServeHandles();
    void Unplug();

    CVirtualBridgeCore m_core;
    HANDLE m_hUartEvent;
    CUniqueHandle m_hStop;
    std::wstring m_strFile;
    std::wstring m_strPipe;
    CPipeListener m_handles;
    CPipeListener m_control;
    std::vector<std::unique_ptr<CBridgePipeClient>> m_vClients;
    std::vector<std::unique_ptr<CControlSession>> m_vSessions;
};
