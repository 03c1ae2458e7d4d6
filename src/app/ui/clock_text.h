#pragma once

#include <QString>
#include <ctime>

// The logger clock as the main window shows it: time "%02u:%02u:%02u" and date
// "%02u/%02u/%02u" (day, month, four-digit year), in local time.
struct ClockText {
    QString time;
    QString date;
};

ClockText formatClock(std::time_t when);
