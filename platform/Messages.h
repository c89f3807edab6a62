#pragma once

#include "platform/WinTypes.h"

#include <functional>

// Messages between threads and the UI thread's message pumping.

#ifndef _WIN32
// Queues the message for the window's handler and returns at once. Dropped if the window
// is gone before the UI thread gets to it. On Windows, the system's own.
void PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
#endif

// Dispatches the messages waiting for the UI thread, posted ones from workers included,
// without waiting for more; user input only when withUserInput is set.
void PumpWaitingMessages(bool withUserInput = true);

// Waits until at least one message arrives for the UI thread, or timeoutMs passes, and
// dispatches what is waiting. For waits that must not spin.
void PumpMessagesWaiting(int timeoutMs);

// Makes a wait of the UI thread's message pump return; callable from any thread.
void WakeUiThread();

// How long one round of a wait on the UI thread sleeps at most before it looks again at
// what it waits for: the longest a cancel or the window's end goes unnoticed.
inline constexpr int kWaitSliceMs = 50;

// One round of a wait on the UI thread: dispatches what arrives within kWaitSliceMs.
void PumpMessagesRound();

// Dispatches messages until fnDone holds, looking again whenever a message arrives (a
// worker's WakeUiThread among them) or kWaitSliceMs passes, so the window keeps answering.
// fnGoOn, when given, is asked every round before the wait; false ends the wait early.
// True once fnDone held.
bool PumpMessagesUntil(const std::function<bool()>& fnDone,
                       const std::function<bool()>& fnGoOn = {});

// Runs fnWork on a thread of its own while the UI thread goes on dispatching messages, and
// returns once fnWork has returned. For a call that may block for seconds and cannot be
// cancelled, such as a control transfer to a device that does not answer. When no thread
// can be made, fnWork runs on this one.
void RunPumpingMessages(const std::function<void()>& fnWork);

class QEvent;
// Runs the handler of a message that PostMessageW queued for a window;
// false for any other event. Called by the window's event handling.
bool DispatchQueuedMessage(QEvent* event);
