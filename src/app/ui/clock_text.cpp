#include "clock_text.h"

ClockText formatClock(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    ClockText text;
    text.time = QString::asprintf("%02u:%02u:%02u", unsigned(local.tm_hour), unsigned(local.tm_min),
                                  unsigned(local.tm_sec));
    text.date = QString::asprintf("%02u/%02u/%02u", unsigned(local.tm_mday), unsigned(local.tm_mon + 1),
                                  unsigned(local.tm_year + 1900));
    return text;
}
