#pragma once

#include "calendar_time.h"

#include <QString>
#include <cstdint>

// The logger clock as the main window shows it: time "%02u:%02u:%02u" and date
// "%02u/%02u/%02u" (day, month, four-digit year).
struct ClockText {
    QString time;
    QString date;
};

ClockText formatClock(const CalendarTime& when);

// The PC's local time moved by the given seconds.
CalendarTime localTimePlus(std::int64_t offsetSeconds);
