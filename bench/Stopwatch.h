/*
 * Keeps the steady clock's time at construction and subtracts it at each call, so reading does not
 * stop it.
 */
#pragma once

#include <chrono>

// Wall time since it was made.
class CStopwatch {
public:
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    double Milliseconds() const { return Seconds() * 1e3; }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
