#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

// Runs a program as a debugger does, so that its debug trace (OutputDebugStringW) arrives
// here as it arrives in a debugger's output window or DebugView, and lets a callback meet
// its windows from outside while it runs. Nothing else of the program is touched: every
// exception goes back to it unhandled, as a debugger that only watches leaves it.
class CDebuggedProgram {
public:
    struct Result {
        bool bStarted = false;
        bool bEnded = false;
        DWORD dwExitCode = 0;
        std::wstring strTrace; // every debug string, in order
    };

    // Starts program in folder and runs it until it ends or timeout has passed; fnTick sees
    // its process identifier between debug events, about every 50 ms.
    static Result Run(const std::wstring& strProgram, const std::wstring& strFolder,
                      std::chrono::milliseconds timeout,
                      const std::function<void(DWORD dwProcessId)>& fnTick);
};
