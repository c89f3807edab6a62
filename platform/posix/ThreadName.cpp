#include "platform/Thread.h"

#include <pthread.h>

void SetCurrentThreadName(const char* name) {
    // A name too long is refused, and the thread keeps its old one.
    pthread_setname_np(pthread_self(), name);
}
