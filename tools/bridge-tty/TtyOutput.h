#pragma once

#include <functional>
#include <string>

// What bridge-tty tells, a line each: events for people and scripts, and errors.
struct TtyOutput {
    std::function<void(const std::string&)> fnEvent;
    std::function<void(const std::string&)> fnError;
};
