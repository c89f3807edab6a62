#pragma once

#include "platform/posix/UniqueFd.h"

#include <initializer_list>

// Stop signals read as news by a program's event loop rather than in a handler: they are
// blocked for the calling thread, and for every thread it starts afterwards, so call this
// before any thread starts. The descriptor (a signalfd, non-blocking) turns readable while
// one of them is pending; invalid, with errno set, when it cannot be made.
CUniqueFd BlockStopSignals(std::initializer_list<int> signals);
