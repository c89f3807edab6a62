#pragma once

#include <chrono>
#include <functional>

// Waits of the UI thread in a real event loop: it sleeps until an event comes, as the
// application's own loop does, so a wait adds no processor time of its own.

void RunEventsFor(std::chrono::milliseconds duration);

// Runs events until pred holds, looking every 5 ms, or until the timeout; pred's last value.
bool RunEventsUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);
