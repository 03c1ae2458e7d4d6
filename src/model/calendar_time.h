#pragma once

#include <cstdint>

// A wall-clock date and time as the logger and the pages use it: no time zone,
// seconds resolution. Always normalised (month 1..12, day within its month).
struct CalendarTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Builds a normalised time; out-of-range parts carry as a calendar does
    // (minute 60 is the next hour, day 32 of January is the 1st of February).
    static CalendarTime fromParts(int year, int month, int day, int hour, int minute, int second);

    // Seconds since 1970-01-01 00:00:00 (negative before).
    std::int64_t toSeconds() const;
    static CalendarTime fromSeconds(std::int64_t seconds);

    // 0 Sunday .. 6 Saturday.
    int weekday() const;

    CalendarTime plusSeconds(std::int64_t seconds) const {
        return fromSeconds(toSeconds() + seconds);
    }

    bool operator==(const CalendarTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour &&
               minute == o.minute && second == o.second;
    }
    bool operator!=(const CalendarTime& o) const { return !(*this == o); }
};
