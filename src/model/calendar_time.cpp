/*
 * Converts between CalendarTime fields and seconds since 1970-01-01 on the proleptic Gregorian
 * calendar. Both directions count days in 400-year eras of 146097 days, using years that start in
 * March so the leap day falls at the end of a year. fromParts and plusSeconds normalise any
 * out-of-range parts by going through seconds.
 */
#include "calendar_time.h"

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (month may be any value;
// it is folded into the year first).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Months outside 1..12 are folded into the year first. Month 14 of 2023 becomes February 2024,
    // and month 0 becomes December of the year before.
    y += (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
    m = ((m - 1) % 12 + 12) % 12 + 1;
    // January and February count as the last months of the previous March-based year.
    y -= m <= 2 ? 1 : 0;
    // For negative years, division by 400 rounds down, which keeps yoe in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Rounds toward negative infinity: floorDiv(-1, 86400) is -1, so one second before 1970 is
    // 23:59:59 on 1969-12-31.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

CalendarTime CalendarTime::fromParts(int year, int month, int day, int hour, int minute,
                                     int second) {
    // Day is added to the 1st of the normalised month, so day 0 or day 32 carries into the
    // neighbouring month. Hours, minutes and seconds carry through the total.
    const std::int64_t days = daysFromCivil(year, month, 1) + day - 1;
    return fromSeconds(days * SecondsPerDay + std::int64_t{hour} * 3600 +
                       std::int64_t{minute} * 60 + second);
}

std::int64_t CalendarTime::toSeconds() const {
    return daysFromCivil(year, month, day) * SecondsPerDay + std::int64_t{hour} * 3600 +
           std::int64_t{minute} * 60 + second;
}

CalendarTime CalendarTime::fromSeconds(std::int64_t seconds) {
    const std::int64_t z0 = floorDiv(seconds, SecondsPerDay);
    const std::int64_t rest = seconds - z0 * SecondsPerDay;
    const std::int64_t z = z0 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // yoe is the year within the era, 0..399, after removing the era's leap days.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    CalendarTime t;
    // Months 1 and 2 belong to the next civil year, because the computed year starts in March.
    t.year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int CalendarTime::weekday() const {
    // 1970-01-01 was a Thursday.
    const std::int64_t days = daysFromCivil(year, month, day);
    // The double modulo keeps the weekday in 0..6 for dates before 1970 as well.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}
