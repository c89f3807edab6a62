#include "platform/LocalTime.h"

std::tm LocalCalendarTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}
