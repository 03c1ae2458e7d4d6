#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar_time.h"

class LoggerSetup;

// Conversions between image bytes and the numbers and texts the user sees.
// All are pure functions of their arguments.
namespace encodings {

// ---- Bytes and digits -------------------------------------------------------

// One payload byte as two lower-case hex digits ("%02x").
std::string hexByte(std::uint8_t value);
// '0'..'9', 'A'..'F', 'a'..'f' to 0..15; -1 for any other character.
int hexDigitValue(char c);
// Big-endian 16-bit value at (line, byte) and (line, byte + 1).
std::uint16_t readWord(const LoggerSetup& setup, int line, int byte);
void writeWord(LoggerSetup& setup, int line, int byte, std::uint16_t value);
// Four BCD digits at (line, byte..byte+1); 0 when the digits read 10000 or more.
int readBcd4(const LoggerSetup& setup, int line, int byte);
// n BCD digits (n even) starting at (line, byte), most significant first.
std::uint64_t readBcd(const LoggerSetup& setup, int line, int byte, int digitCount);
// Writes the low 2*byteCount decimal digits of value, most significant first.
void writeBcd(LoggerSetup& setup, int line, int byte, int byteCount, std::uint64_t value);

// ---- Clock and dates --------------------------------------------------------

std::string timeText(unsigned hours, unsigned minutes);              // "%02u:%02u"
std::string dateText(unsigned day, unsigned month, unsigned year2);  // "%02u/%02u/%02u"
std::string durationText(unsigned long seconds);                     // "%02lu:%02lu:%02lu"
// The text of an empty date byte group (first byte 0xFF).
extern const char* const EmptyDateText;  // "   /   /   "

struct DateParts {
    int day = 1;
    int month = 1;
    int year2 = 1;  // two-digit year
};

// Day 1..31, month 1..12, two-digit year 71..99 or 0..37.
bool isValidDate(const DateParts& date);
// Reads "DD/MM/YY"; nothing when the text does not have that shape.
std::optional<DateParts> parseDateText(const std::string& text);
// A date that is invalid becomes 01/01/01; valid reports whether it was kept.
struct CheckedDate {
    DateParts date;
    bool valid = true;
};
CheckedDate checkDate(const DateParts& date);
// Year rule of entered and stored dates: 70..99 -> 19yy, 0..38 -> 20yy, else 1970.
int fullYearOfDate(int year2);
// Year rule of the logger's own clock: below 61 -> 20yy, else 19yy.
int fullYearOfClock(int year2);
// The date at 00:00:00 with the entered-date year rule.
CalendarTime calendarDate(const DateParts& date);
// Reads "HH:MM"; nothing when the text does not have that shape.
struct ClockParts {
    int hours = 0;
    int minutes = 0;
};
std::optional<ClockParts> parseTimeText(const std::string& text);
// Reads "HH:MM:SS" into seconds; nothing when the text does not have that shape.
std::optional<long> parseDurationText(const std::string& text);
// Controller duration byte v as "%02u:%u0" (v / 6 hours, v % 6 tens of minutes).
std::string controllerDurationText(std::uint8_t value);

// ---- Logging intervals -----------------------------------------------------

// Interval of a 3-bit code in the table chosen by the start-stop bit (8 or 0) and
// the fastest start-stop interval.
int intervalMs(int code, int startStopMode, int fastestStartStopMs);
std::string intervalText(int code, int startStopMode, int fastestStartStopMs);
// The 24-entry list: normal table ascending at 0..7, start-stop at 8 + code,
// fastest-10-ms at 16 + code. Outside the list: "none" and 0 ms.
constexpr int IntervalListSize = 24;
std::string intervalListText(int index);
int intervalListMs(int index);
// Indexes of that list a logger offers, longest interval first.
std::vector<int> offeredIntervals(int startStopMode, int fastestNormalMs, int fastestStartStopMs);
// The code of position i of the offered list, and back; -1 when out of range.
int intervalCodeAtPosition(int position, int startStopMode);
int intervalPositionOfCode(int code, int startStopMode);

// ---- Call-in periods and texts --------------------------------------------

constexpr int CallInPeriodCount = 11;
std::string callInPeriodText(int position);         // "" outside 0..10
int callInPeriodPosition(const std::string& text);  // "HH:MM" -> 0..10
std::string lastErrorText(int code);
// A voice or data number as shown: itself when it starts with a digit, else "UNKOWN".
std::string phoneNumberText(const std::string& number);

// ---- Type names and units ---------------------------------------------------

constexpr int AnalogueTypeCount = 11;  // codes 0..10
constexpr int PulseTypeCount = 6;      // codes 0..5
constexpr int NoUnitType = 11;         // the unit of a type that shows none
std::string analogueTypeName(int code);
// With a firmware number of high byte 1 or 2 type 0 has no unit.
std::string analogueTypeUnit(int code, int firmwareNumber);
std::string pulseTypeName(int code);
std::string pulseUnitPerSecond(int code);
std::string pulseUnitPerPulse(int code);

// ---- Pulse scaling -----------------------------------------------------------

extern const std::array<long, 16> PulseDivisorTable;
// The divisor the record holds: table entry or custom divisor (0 reads as 10000).
long pulseDivisor(const LoggerSetup& setup);
// The custom divisor bytes of (line 2, bytes 2..5) for d.
std::array<std::uint8_t, 4> customDivisorBytes(long divisor);
double pulseCountToValue(long raw, long divisor, int intervalMs);
// Rounded half up, limited to 0..0xFFFE so a value never becomes "no value".
std::uint16_t pulseValueToCount(double value, long divisor, int intervalMs);

// ---- Meter total -------------------------------------------------------------

// The 12-digit register of (line 0, bytes 8..13) times divisor times 1e-6.
double meterTotalValue(const LoggerSetup& setup, long divisor);
std::string meterTotalText(const LoggerSetup& setup, long divisor);  // "%.6f"
// The six BCD bytes for a total; nothing for a negative or non-finite total or a
// divisor of 0.
std::optional<std::array<std::uint8_t, 6>> meterTotalBytes(double total, long divisor);

// ---- Alarm delays ------------------------------------------------------------

// A delay byte n (0 meaning 256) in logging intervals as "HH:MM:SS".
std::string alarmDelayText(std::uint8_t delay, int intervalMs);
// "HH:MM:SS" to the delay byte; nothing when the text is not a duration.
std::optional<std::uint8_t> alarmDelayFromText(const std::string& text, int intervalMs);

// ---- Pre-power ---------------------------------------------------------------

double prePowerSeconds(std::uint8_t code);
std::string prePowerText(std::uint8_t code);  // "%g"
std::uint8_t prePowerCodeFor(double seconds);

// ---- Helpers for typed numbers ----------------------------------------------

// The number at the start of a text the way the program reads typed values
// (leading spaces skipped, trailing text ignored, no number reads as 0).
double leadingNumber(const std::string& text);
// printf-style formatting into a std::string.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace encodings
