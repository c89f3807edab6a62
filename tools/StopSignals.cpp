/*
 * Blocks the given signals in the calling thread, since otherwise they would still take their
 * usual action, and returns a new descriptor that reports them.
 */
#include "tools/StopSignals.h"

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>

CUniqueFd BlockStopSignals(std::initializer_list<int> signals) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int nSignal : signals) {
        sigaddset(&stopSignals, nSignal);
    }
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return CUniqueFd(::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK));
}
