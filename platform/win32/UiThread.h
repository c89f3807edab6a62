#pragma once

#include <windows.h>

// The thread that runs the windows: the one that WakeUiThread wakes. Noted when the program
// starts and whenever a dialog runs.
void NoteUiThread();
DWORD UiThreadId();
