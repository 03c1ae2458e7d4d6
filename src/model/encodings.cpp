/*
 * Converts between raw setup-image bytes and the numbers and texts shown to the user: BCD and
 * big-endian words, dates and durations, logging-interval codes, call-in periods, pulse divisors,
 * meter totals, alarm delays and pre-power codes. Each read helper has a matching write or parse
 * helper, such as pulseCountToValue and pulseValueToCount, or prePowerSeconds and prePowerCodeFor.
 * Logging intervals go through one shared 24-entry list, so code, list index and list position can
 * each be turned into the others. Images are touched only through LoggerSetup byteAt and setByte,
 * and texts only through the string table.
 */
#include "encodings.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "image_layout.h"
#include "logger_setup.h"
#include "string_ids.h"
#include "string_table.h"

namespace encodings {

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf uses up a va_list, so the length is measured on a copy and args stays intact for
    // the second pass; a negative size from an encoding error gives an empty string.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    // The size + 1 limit lets vsnprintf put its terminator in the slot std::string keeps after its
    // last character, so the whole text fits.
    if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

double leadingNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// ---- Bytes and digits -------------------------------------------------------

std::string hexByte(std::uint8_t value) { return formatText("%02x", value); }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::uint16_t readWord(const LoggerSetup& setup, int line, int byte) {
    return static_cast<std::uint16_t>(setup.byteAt(line, byte) << 8 | setup.byteAt(line, byte + 1));
}

void writeWord(LoggerSetup& setup, int line, int byte, std::uint16_t value) {
    setup.setByte(line, byte, static_cast<std::uint8_t>(value >> 8));
    setup.setByte(line, byte + 1, static_cast<std::uint8_t>(value & 0xFF));
}

// Each byte holds two digits, high nibble first, and digitCount / 2 bytes are read, so an odd
// count drops its last digit; bytes 0x12 0x34 give 1234. Nibbles above 9 are not rejected and just
// add their value.
std::uint64_t readBcd(const LoggerSetup& setup, int line, int byte, int digitCount) {
    std::uint64_t value = 0;
    for (int i = 0; i < digitCount / 2; ++i) {
        const std::uint8_t b = setup.byteAt(line, byte + i);
        value = value * 100 + (b >> 4) * 10 + (b & 0x0F);
    }
    return value;
}

int readBcd4(const LoggerSetup& setup, int line, int byte) {
    const std::uint64_t value = readBcd(setup, line, byte, 4);
    // Only nibbles above 9 can push four digits to 10000 or more, for example 0xA0 0x00 gives
    // 10000, and such a value reads as 0.
    return value >= 10000 ? 0 : static_cast<int>(value);
}

void writeBcd(LoggerSetup& setup, int line, int byte, int byteCount, std::uint64_t value) {
    // Fills from the last byte back, taking two decimal digits per byte, and drops any higher
    // digits; 1234 in two bytes gives 0x12 0x34.
    for (int i = byteCount - 1; i >= 0; --i) {
        const auto low = static_cast<std::uint8_t>(value % 10);
        value /= 10;
        const auto high = static_cast<std::uint8_t>(value % 10);
        value /= 10;
        setup.setByte(line, byte + i, static_cast<std::uint8_t>(high << 4 | low));
    }
}

// ---- Clock and dates --------------------------------------------------------

const char* const EmptyDateText = "   /   /   ";

std::string timeText(unsigned hours, unsigned minutes) {
    return formatText("%02u:%02u", hours, minutes);
}

std::string dateText(unsigned day, unsigned month, unsigned year2) {
    return formatText("%02u/%02u/%02u", day, month, year2);
}

std::string durationText(unsigned long seconds) {
    return formatText("%02lu:%02lu:%02lu", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

bool isValidDate(const DateParts& d) {
    // Two-digit years are accepted only in the windows 71..99 and 0..37.
    const bool yearOk = (d.year2 >= 71 && d.year2 <= 99) || (d.year2 >= 0 && d.year2 <= 37);
    return d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12 && yearOk;
}

namespace {

// Reads n unsigned numbers separated by `separator`; the whole text must match.
template <std::size_t N>
std::optional<std::array<long, N>> parseSeparated(const std::string& text, char separator) {
    std::array<long, N> parts{};
    const char* p = text.c_str();
    for (std::size_t i = 0; i < N; ++i) {
        while (*p == ' ') ++p;
        // A number must start with a digit, so signs are refused; strtol may saturate on a huge
        // number, which the callers' range checks then reject.
        if (*p < '0' || *p > '9') return std::nullopt;
        char* end = nullptr;
        // Spaces are allowed around each number, so " 12 / 3/99" reads as 12, 3 and 99.
        parts[i] = std::strtol(p, &end, 10);
        p = end;
        while (*p == ' ') ++p;
        if (i + 1 < N) {
            if (*p != separator) return std::nullopt;
            ++p;
        }
    }
    if (*p != '\0') return std::nullopt;
    return parts;
}

}  // namespace

std::optional<DateParts> parseDateText(const std::string& text) {
    const auto parts = parseSeparated<3>(text, '/');
    // Only the shape and a 0..255 limit are checked here; day and month ranges are left to
    // isValidDate and checkDate.
    if (!parts || (*parts)[0] > 255 || (*parts)[1] > 255 || (*parts)[2] > 255) return std::nullopt;
    return DateParts{static_cast<int>((*parts)[0]), static_cast<int>((*parts)[1]),
                     static_cast<int>((*parts)[2])};
}

CheckedDate checkDate(const DateParts& date) {
    if (isValidDate(date)) return {date, true};
    return {DateParts{1, 1, 1}, false};
}

int fullYearOfDate(int year2) {
    if (year2 >= 70 && year2 <= 99) return 1900 + year2;
    if (year2 >= 0 && year2 <= 38) return 2000 + year2;
    return 1970;
}

int fullYearOfClock(int year2) { return year2 < 61 ? 2000 + year2 : 1900 + year2; }

CalendarTime calendarDate(const DateParts& date) {
    return CalendarTime::fromParts(fullYearOfDate(date.year2), date.month, date.day, 0, 0, 0);
}

std::optional<ClockParts> parseTimeText(const std::string& text) {
    const auto parts = parseSeparated<2>(text, ':');
    if (!parts || (*parts)[0] > 9999 || (*parts)[1] > 9999) return std::nullopt;
    return ClockParts{static_cast<int>((*parts)[0]), static_cast<int>((*parts)[1])};
}

std::optional<long> parseDurationText(const std::string& text) {
    const auto parts = parseSeparated<3>(text, ':');
    if (!parts || (*parts)[0] > 99999 || (*parts)[1] > 99999 || (*parts)[2] > 99999)
        return std::nullopt;
    // "01:30:00" gives 5400 seconds.
    return (*parts)[0] * 3600 + (*parts)[1] * 60 + (*parts)[2];
}

std::string controllerDurationText(std::uint8_t value) {
    // The byte counts ten-minute steps: 15 gives "02:30".
    return formatText("%02u:%u0", static_cast<unsigned>(value / 6),
                      static_cast<unsigned>(value % 6));
}

// ---- Logging intervals -----------------------------------------------------

namespace {

// Interval lengths in ms by code; the texts are the string table's list entries.
constexpr std::array<int, 8> NormalMs{1000, 60000, 300000, 900000, 3600000, 10000, 30000, 5000};
constexpr std::array<int, 8> StartStopMs{100, 200, 500, 1000, 5000, 10000, 30000, 60000};
constexpr std::array<int, 8> FastStartStopMs{10, 20, 50, 60, 100, 200, 500, 1000};
// Normal codes in ascending time order (list indexes 0..7).
constexpr std::array<int, 8> NormalCodesAscending{0, 7, 5, 6, 1, 2, 3, 4};
// Normal codes by position of the offered list (longest first).
constexpr std::array<int, 8> NormalCodesByPosition{4, 3, 2, 1, 6, 5, 7, 0};

// The index in the 24-entry list of a code of the table in use.
int listIndexOf(int code, int startStopMode, int fastestStartStopMs) {
    // Only the low three bits count, so every code lands inside the list.
    code &= 7;
    if (startStopMode == 0) {
        // In normal mode the list index is the code's rank by length: code 7 (5000 ms) gives index
        // 1 and code 1 (60000 ms) gives index 4.
        const auto it = std::find(NormalCodesAscending.begin(), NormalCodesAscending.end(), code);
        return static_cast<int>(it - NormalCodesAscending.begin());
    }
    return (fastestStartStopMs == 10 ? 16 : 8) + code;
}

}  // namespace

int intervalListMs(int index) {
    // Indexes 0..7 map back through the ascending order to 1000, 5000, 10000, 30000, 60000,
    // 300000, 900000 and 3600000 ms.
    if (index >= 0 && index < 8) return NormalMs[NormalCodesAscending[index]];
    if (index >= 8 && index < 16) return StartStopMs[index - 8];
    if (index >= 16 && index < IntervalListSize) return FastStartStopMs[index - 16];
    return 0;
}

std::string intervalListText(int index) {
    if (index < 0 || index >= IntervalListSize)
        return strings::loadString(strings::IntervalTextNone);
    return strings::loadString(strings::IntervalTextFirst + index);
}

int intervalMs(int code, int startStopMode, int fastestStartStopMs) {
    return intervalListMs(listIndexOf(code, startStopMode, fastestStartStopMs));
}

std::string intervalText(int code, int startStopMode, int fastestStartStopMs) {
    return intervalListText(listIndexOf(code, startStopMode, fastestStartStopMs));
}

std::vector<int> offeredIntervals(int startStopMode, int fastestNormalMs, int fastestStartStopMs) {
    std::vector<int> offered;
    if (startStopMode == 0) {
        // Because indexes 0..7 ascend, the walk stops at the first interval shorter than the
        // fastest allowed one; with fastestNormalMs 10000 it yields 7 down to 2.
        for (int index = 7; index >= 0 && intervalListMs(index) >= fastestNormalMs; --index)
            offered.push_back(index);
    } else if (fastestStartStopMs == 10) {
        for (int index = 23; index >= 16; --index) offered.push_back(index);
    } else {
        // Walks down from the longest start-stop entry and ends with the one equal to the fastest
        // interval; when none matches, all eight are offered.
        for (int index = 15; index >= 8; --index) {
            offered.push_back(index);
            if (intervalListMs(index) == fastestStartStopMs) break;
        }
    }
    return offered;
}

int intervalCodeAtPosition(int position, int startStopMode) {
    if (position < 0 || position > 7) return -1;
    // Every offered list starts at its longest entry, so position 0 is the longest; start-stop
    // codes rise with length, so their position is 7 - code.
    return startStopMode == 0 ? NormalCodesByPosition[position] : 7 - position;
}

int intervalPositionOfCode(int code, int startStopMode) {
    if (code < 0 || code > 7) return -1;
    if (startStopMode != 0) return 7 - code;
    // This is the inverse of intervalCodeAtPosition; code 7 is at position 6 in normal mode.
    const auto it = std::find(NormalCodesByPosition.begin(), NormalCodesByPosition.end(), code);
    return static_cast<int>(it - NormalCodesByPosition.begin());
}

// ---- Call-in periods and texts --------------------------------------------

namespace {
constexpr std::array<const char*, CallInPeriodCount> CallInPeriods{
    "00:05", "00:10", "00:15", "00:20", "00:30", "01:00",
    "02:00", "03:00", "04:00", "06:00", "12:00"};
}

std::string callInPeriodText(int position) {
    return position >= 0 && position < CallInPeriodCount ? CallInPeriods[position] : "";
}

int callInPeriodPosition(const std::string& text) {
    // Text that does not parse counts as 00:00, which gives position 0.
    const auto t = parseTimeText(text);
    const int hh = t ? t->hours : 0;
    const int mm = t ? t->minutes : 0;
    // Any nonzero minutes choose among the five sub-hour periods and ignore the hours, rounding
    // up: "00:12" gives 2 (00:15) and "01:30" gives 4 (00:30).
    if (mm != 0) {
        if (mm > 20) return 4;
        if (mm > 15) return 3;
        if (mm > 10) return 2;
        if (mm > 5) return 1;
        return 0;
    }
    if (hh == 0) return 0;
    // Whole hours also round up to the next period: "05:00" gives 9 (06:00), and anything over 6
    // hours gives 12:00.
    if (hh > 6) return 10;
    if (hh > 4) return 9;
    if (hh > 3) return 8;
    if (hh > 2) return 7;
    if (hh > 1) return 6;
    return 5;
}

std::string lastErrorText(int code) {
    return strings::loadString(code >= 1 && code <= 7 ? strings::LastErrorFirst + code
                                                      : strings::LastErrorNone);
}

std::string phoneNumberText(const std::string& number) {
    return !number.empty() && number[0] >= '0' && number[0] <= '9' ? number : "UNKOWN";
}

// ---- Type names and units ---------------------------------------------------

std::string analogueTypeName(int code) {
    if (code < 0 || code >= AnalogueTypeCount) return "";
    return strings::loadString(strings::AnalogueTypeNameFirst + code);
}

std::string analogueTypeUnit(int code, int firmwareNumber) {
    const int high = firmwareNumber >> 8;
    // A firmware number with high byte 1 or 2 shows type 0 with the no-unit entry at index
    // NoUnitType.
    if (code == 0 && (high == 1 || high == 2)) code = NoUnitType;
    if (code < 0 || code > NoUnitType) return "";
    return strings::loadString(strings::AnalogueUnitFirst + code);
}

std::string pulseTypeName(int code) {
    if (code < 0 || code >= PulseTypeCount) return "";
    return strings::loadString(strings::PulseTypeNameFirst + code);
}

std::string pulseUnitPerSecond(int code) {
    if (code < 0 || code >= PulseTypeCount) return "";
    return strings::loadString(strings::PulseRateUnitFirst + code);
}

std::string pulseUnitPerPulse(int code) {
    if (code < 0 || code >= PulseTypeCount) return "";
    return strings::loadString(strings::PulseCountUnitFirst + code);
}

// ---- Pulse scaling -----------------------------------------------------------

const std::array<long, 16> PulseDivisorTable{1000,   10000,   12500, 25000, 50000, 100000,
                                             125000, 1000000, 10,    100,   125,   250,
                                             500,    1000,    1250,  10000};

long pulseDivisor(const LoggerSetup& setup) {
    const std::uint8_t select = image_layout::imageByte(setup, image_layout::PulseSelect);
    // Bit 0x10 of the select byte chooses the custom divisor; otherwise the low nibble picks one
    // of the 16 table entries.
    if ((select & 0x10) == 0) return PulseDivisorTable[select & 0x0F];
    const auto at = [&setup](int i) {
        return static_cast<long>(setup.byteAt(image_layout::CustomDivisorFirst.line, image_layout::CustomDivisorFirst.byte + i));
    };
    // The four bytes give 7, 8, 7 and 8 bits at bit offsets 23, 15, 8 and 0; the top bit of bytes
    // 0 and 2 is masked off.
    const long custom = ((at(0) & 0x7F) << 23) + (at(1) << 15) + ((at(2) & 0x7F) << 8) + at(3);
    return custom == 0 ? 10000 : custom;
}

std::array<std::uint8_t, 4> customDivisorBytes(long d) {
    // Writes the same layout as pulseDivisor reads, with the top bit of bytes 0 and 2 set; 10000
    // gives 0x80 0x00 0xA7 0x10, which reads back as 0x27 << 8 + 0x10 = 10000.
    return {static_cast<std::uint8_t>(((d >> 23) & 0x7F) + 0x80),
            static_cast<std::uint8_t>((d >> 15) & 0xFF),
            static_cast<std::uint8_t>(((d >> 8) & 0x7F) + 0x80),
            static_cast<std::uint8_t>(d & 0xFF)};
}

double pulseCountToValue(long raw, long divisor, int intervalMs) {
    if (intervalMs == 0) return 0.0;
    // raw * divisor / intervalMs: raw 2, divisor 1000 and 1000 ms give 2.0.
    return static_cast<double>(raw) * static_cast<double>(divisor) / intervalMs;
}

std::uint16_t pulseValueToCount(double value, long divisor, int intervalMs) {
    if (divisor == 0) return 0;
    // Inverse of pulseCountToValue: value 2.0 with divisor 1000 and 1000 ms gives floor(2 + 0.5) =
    // 2.
    const double raw = std::floor(value / static_cast<double>(divisor) * intervalMs + 0.5);
    if (!std::isfinite(raw) || raw <= 0) return 0;
    return static_cast<std::uint16_t>(std::min(raw, 65534.0));
}

// ---- Meter total -------------------------------------------------------------

double meterTotalValue(const LoggerSetup& setup, long divisor) {
    // A register of 1500000 with divisor 1000 gives 1500.0.
    return static_cast<double>(readBcd(setup, 0, 8, 12)) * static_cast<double>(divisor) * 1e-6;
}

std::string meterTotalText(const LoggerSetup& setup, long divisor) {
    return formatText("%.6f", meterTotalValue(setup, divisor));
}

std::optional<std::array<std::uint8_t, 6>> meterTotalBytes(double total, long divisor) {
    if (divisor == 0 || !std::isfinite(total) || total < 0) return std::nullopt;
    // "%20.f" rounds to a whole count padded to 20 places, and the spaces become zeros; total
    // 1500.0 with divisor 1000 gives bytes 00 00 01 50 00 00.
    std::string digits = formatText("%20.f", total * 1e6 / static_cast<double>(divisor));
    std::replace(digits.begin(), digits.end(), ' ', '0');
    // The register holds the twelve lowest digits; a longer number wraps as a meter does.
    digits = digits.substr(digits.size() - 12);
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] =
            static_cast<std::uint8_t>((digits[2 * i] - '0') << 4 | (digits[2 * i + 1] - '0'));
    return bytes;
}

// ---- Alarm delays ------------------------------------------------------------

namespace {
constexpr unsigned long LongestDelaySeconds = 356400;
}

std::string alarmDelayText(std::uint8_t delay, int intervalMs) {
    // A delay byte of 0 stands for 256 intervals.
    const unsigned long n = delay == 0 ? 256 : delay;
    // Whole seconds per interval are used, so an interval under one second gives a delay of 0
    // seconds.
    const unsigned long perInterval =
        intervalMs > 0 ? static_cast<unsigned long>(intervalMs) / 1000 : 0;
    // The cap of 356400 seconds shows as 99:00:00; delay 10 at 60000 ms gives "00:10:00".
    return durationText(std::min(perInterval * n, LongestDelaySeconds));
}

std::optional<std::uint8_t> alarmDelayFromText(const std::string& text, int intervalMs) {
    const auto seconds = parseDurationText(text);
    if (!seconds || intervalMs <= 0) return std::nullopt;
    // Rounds up to whole intervals: "00:01:30" at 60000 ms gives (60000 + 90000 - 1) / 60000 = 2.
    const long long n = (intervalMs + static_cast<long long>(*seconds) * 1000 - 1) / intervalMs;
    // 256 intervals or more are stored as 0, the 256-interval delay.
    if (n >= 256) return std::uint8_t{0};
    // 0 would read back as 256 intervals, the longest delay; no delay is one interval.
    if (n == 0) return std::uint8_t{1};
    return static_cast<std::uint8_t>(n);
}

// ---- Pre-power ---------------------------------------------------------------

namespace {
constexpr std::array<int, 4> PrePowerMultipliers{1, 5, 25, 100};
constexpr int LongestPrePower = 6300;  // in 20 ms steps: 126 s
}  // namespace

double prePowerSeconds(std::uint8_t code) {
    // The top two bits pick the multiplier and the low six bits the count of 20 ms steps; 0x45
    // gives 5 * 5 * 0.02 = 0.5 s.
    return (code & 0x3F) * PrePowerMultipliers[code >> 6] * 0.02;
}

std::string prePowerText(std::uint8_t code) { return formatText("%g", prePowerSeconds(code)); }

std::uint8_t prePowerCodeFor(double seconds) {
    // Seconds become 20 ms steps rounded half up and limited to 0..6300; NaN gives 0 and positive
    // infinity gives 6300.
    const double steps = seconds * 50 + 0.5;
    const int v = std::isfinite(steps)
                      ? static_cast<int>(std::clamp(steps, 0.0, double{LongestPrePower}))
                      : (steps > 0 ? LongestPrePower : 0);
    std::size_t i = 0;
    while (i + 1 < PrePowerMultipliers.size() && v / PrePowerMultipliers[i] >= 64) ++i;
    return static_cast<std::uint8_t>(i * 64 + v / PrePowerMultipliers[i]);
}

}  // namespace encodings
