/*
 * Both waits run a nested Qt event loop, so timers and window events are still handled while the
 * caller is held.
 */
#include "bench/EventWait.h"

#include <QEventLoop>
#include <QTimer>

void RunEventsFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunEventsUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    if (pred()) {
        return true;
    }
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (pred()) {
            loop.quit();
        }
    });
    look.start(5);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more, so a condition met just before the timeout still counts.
    return pred();
}
