#pragma once

#include "platform/WinTypes.h"

// Messages between threads and the UI thread's message pumping.

// Queues the message for the window's handler and returns at once. Dropped if the window
// is gone before the UI thread gets to it.
void PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Dispatches the messages waiting for the UI thread, posted ones from workers included,
// without waiting for more; user input only when withUserInput is set.
void PumpWaitingMessages(bool withUserInput = true);

// Waits until at least one message arrives for the UI thread, or timeoutMs passes, and
// dispatches what is waiting. For waits that must not spin.
void PumpMessagesWaiting(int timeoutMs);

// Makes a wait of the UI thread's message pump return; callable from any thread.
void WakeUiThread();

class QEvent;
// Runs the handler of a message that PostMessageW queued for a window;
// false for any other event. Called by the window's event handling.
bool DispatchQueuedMessage(QEvent* event);
