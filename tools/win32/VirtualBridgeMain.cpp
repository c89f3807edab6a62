// virtual-bridge.exe: attaches a simulated bridge until Ctrl+C, or until its standard
// input ends when that is a pipe (as when a test runs it).

#include "dorvel/LoopbackUart.h"
#include "dorvel/win32/BridgeFolder.h"
#include "dorvel/win32/TcpUart.h"
#include "dorvel/win32/VirtualBridge.h"
#include "platform/win32/UniqueHandle.h"
#include "tools/VirtualBridgeConsole.h"
#include "tools/win32/VirtualBridgeOptions.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

// The event that Ctrl+C sets. The console's control handler runs on a thread of its own
// and can reach nothing but a process-wide value; the event outlives the bridge.
std::atomic<HANDLE> g_hStop{nullptr};

BOOL WINAPI OnConsoleControl(DWORD nEvent) {
    if (nEvent != CTRL_C_EVENT && nEvent != CTRL_BREAK_EVENT && nEvent != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    ::SetEvent(g_hStop.load());
    return TRUE;
}

struct InputWatch {
    HANDLE hInput;
    HANDLE hStop;
};

// Runs on a thread of its own: reads standard input until it ends, then sets the stop
// event.
DWORD WINAPI WatchStandardInput(void* pWatch) {
    const InputWatch watch = *static_cast<const InputWatch*>(pWatch);
    char buffer[256];
    DWORD nRead = 0;
    while (::ReadFile(watch.hInput, buffer, sizeof(buffer), &nRead, nullptr) && nRead > 0) {
    }
    ::SetEvent(watch.hStop);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // 1. The command line.
    std::string strError;
    const std::optional<VirtualBridgeOptions> options =
        ParseVirtualBridgeOptions(std::span<const char* const>(argv + 1, argv + argc), strError);
    if (const std::optional<int> nExit =
            ExitForCommandLine(options ? &*options : nullptr, strError, VirtualBridgeUsage())) {
        return *nExit;
    }

    // 2. The UART, and what it sets when its far end has news.
    std::unique_ptr<CUart> pUart;
    HANDLE hUartEvent = nullptr;
    if (options->bLoopback) {
        pUart = std::make_unique<CLoopbackUart>();
    } else {
        std::unique_ptr<CTcpUart> pTcp = CTcpUart::Listen(options->nTcpPort, strError);
        if (!pTcp) {
            return Fail(strError);
        }
        hUartEvent = pTcp->Event();
        pUart = std::move(pTcp);
    }

    // 3. Attach.
    CVirtualBridge bridge(WithRateCap(std::move(pUart), *options), ConsoleSinks(),
                          TimingOf(*options), hUartEvent);
    if (!bridge.Attach(VirtualBridgeDir(), options->strSerial, strError)) {
        return Fail(strError);
    }

    // 4. What stops it: Ctrl+C, and the end of standard input when that is a pipe (a
    // console's input ends only when the user asks, and a file's at once). The watcher may
    // be blocked in its read when the bridge stops; the process's end ends it, and the
    // event it sets is never closed before then.
    static const CUniqueHandle hStop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    g_hStop = hStop.Get();
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    static InputWatch watch{::GetStdHandle(STD_INPUT_HANDLE), hStop.Get()};
    CUniqueHandle hWatcher;
    if (watch.hInput != nullptr && watch.hInput != INVALID_HANDLE_VALUE &&
        ::GetFileType(watch.hInput) == FILE_TYPE_PIPE) {
        hWatcher.Reset(::CreateThread(nullptr, 0, WatchStandardInput, &watch, 0, nullptr));
    }

    // 5. Serve until stopped, then unplug.
    bridge.Run(hStop.Get());
    return 0;
}
