/*
 * Formats a CalendarTime as zero-padded time and date strings, and builds the PC's local time
 * shifted by an offset.
 */
#include "clock_text.h"

#include <ctime>

ClockText formatClock(const CalendarTime& when) {
    ClockText text;
    text.time = QString::asprintf("%02u:%02u:%02u", unsigned(when.hour), unsigned(when.minute), unsigned(when.second));
    text.date = QString::asprintf("%02u/%02u/%02u", unsigned(when.day), unsigned(when.month), unsigned(when.year));
    return text;
}

CalendarTime localTimePlus(std::int64_t offsetSeconds) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so both are corrected before the parts
    // become a CalendarTime.
    localtime_r(&now, &local);
    return CalendarTime::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                   local.tm_sec)
        .plusSeconds(offsetSeconds);
}
