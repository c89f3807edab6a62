#pragma once

#include "platform/WinTypes.h"

// Messages between threads and the UI thread's message pumping.

// Runs the window's handler for the message and returns its result. On the UI thread the
// handler runs at once; from another thread the call waits until the UI thread, pumping
// in any of its loops, has run it. Returns 0 without running the handler when the window
// is gone or the calling worker's sends have been refused.
LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queues the message for the window's handler and returns at once. Dropped if the window
// is gone before the UI thread gets to it.
void PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Dispatches the messages waiting for the UI thread, sent ones from workers included,
// without waiting for more; user input only when withUserInput is set.
void PumpWaitingMessages(bool withUserInput = true);

// Waits until at least one message arrives for the UI thread, or timeoutMs passes, and
// dispatches what is waiting. For waits that must not spin.
void PumpMessagesWaiting(int timeoutMs);

// Makes a wait of the UI thread's message pump return; callable from any thread.
void WakeUiThread();

class QEvent;
// Runs the handler of a message that SendMessageW or PostMessageW queued for a window;
// false for any other event. Called by the window's event handling.
bool DispatchQueuedMessage(QEvent* event);
