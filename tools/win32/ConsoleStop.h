#pragma once

#include <functional>

// Ctrl+C, Ctrl+Break and the closing of the console window, as the stop of a tool's loop
// rather than the end of the process. Windows calls the console's control handler on a
// thread of its own, and ends the process as soon as the handler returns from a close, so
// a close waits here until the tool has wound up: until this object is destroyed, last in
// main. One object a process.
class CConsoleStop {
public:
    // Takes the console's control events from now on.
    CConsoleStop();
    // The tool is done: a close that waits may end the process now.
    ~CConsoleStop();
    CConsoleStop(const CConsoleStop&) = delete;
    CConsoleStop& operator=(const CConsoleStop&) = delete;

    // While it lives, fnStop is called once, on the handler's thread, at the first stop;
    // at once, on the constructing thread, when one came before. Its end waits for a call
    // under way.
    class CWatch {
    public:
        explicit CWatch(std::function<void()> fnStop);
        ~CWatch();
        CWatch(const CWatch&) = delete;
        CWatch& operator=(const CWatch&) = delete;
    };
};
