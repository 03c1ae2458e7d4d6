// The pressure controller's values of the controller record.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analogue.h"
#include "encodings.h"
#include "entry_checks.h"
#include "logger_setup.h"

namespace {

// Hours are capped here before packing, so the largest packed value is 6 * 29 + 5 = 179, which
// fits the byte with room to spare.
constexpr int LongestDurationHours = 29;
// "00:00" would pack to zero, so it is stored as tens of 10 instead (6 * 0 + 10 = 10). This is the
// same byte that "00:10" produces.
constexpr std::uint8_t NoDurationTens = 10;  // what "00:00" stores
// Only the first of a date's three bytes is checked for this mark when reading. Setting the empty
// date writes it into all three bytes.
constexpr std::uint8_t EmptyDateMark = 0xFF;
constexpr const char* BlankTimeMask = "  :  ";
// Above any pressure a controller reaches; the record's ceiling cuts lower.
constexpr double ControllerPressureTextMax = 10000.0;

// Where a date starts in the image: the day byte, followed by month and two-digit year in the next
// two bytes.
struct DatePosition {
    int line;
    int byte;
};
// Dates 2p and 2p + 1 are the first and second date of period p.
constexpr std::array<DatePosition, LoggerSetup::ControllerDateCount> DatePositions{
    {{7, 6}, {7, 10}, {8, 2}, {8, 6}, {8, 10}, {9, 2}, {9, 6}, {9, 10}}};

// Setters ignore or reject indexes outside these ranges, and the text getters return "" for them.
bool validPoint(int point) { return point >= 0 && point < LoggerSetup::ProfilePointCount; }
bool validDate(int index) { return index >= 0 && index < LoggerSetup::ControllerDateCount; }

// A scaled value rounded half up into a 16-bit word; negative means empty.
std::uint32_t scaledWord(double value, double scale) {
    // The negated test also sends NaN to the empty word. Example: flow 12.3 at scale 2 gives
    // floor(24.6 + 0.5) = 25, and 40000 at scale 2 is cut to 65535.
    if (!(value >= 0)) return LoggerSetup::EmptyPointWord;
    return static_cast<std::uint32_t>(std::min(std::floor(value * scale + 0.5), 65535.0));
}

// An emptied edit: no value entered.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Indexes 1..4 map to controllerParams_[0..3]. Setting the value already held leaves the flag
// clear, so no command is built for it.
void LoggerSetup::setControllerParam(int index, int value) {
    if (index < 1 || index > 4) return;
    auto& stored = controllerParams_[static_cast<std::size_t>(index - 1)];
    if (stored == value) return;
    stored = value;
    flags_.controllerParamsChanged = 1;
}

std::uint8_t LoggerSetup::controllerDuration() const { return controllerDuration_; }

bool LoggerSetup::setControllerTimeText(const std::string& text) {
    const auto typed = encodings::parseTimeText(text);
    if (!typed) return false;
    // Minutes below ten are dropped. Example: "01:25" gives hours 1 and tens 2, so the byte is 6 +
    // 2 = 8; "00:05" gives tens 0, which becomes 10.
    const int hours = std::min(typed->hours, LongestDurationHours);
    int tens = typed->minutes / 10;
    if (hours == 0 && tens == 0) tens = NoDurationTens;
    // Hours and tens of minutes share one byte: tens above 5 carry into the hours.
    const auto duration = static_cast<std::uint8_t>(std::min(6 * hours + tens, 255));
    // Returns false only when the text cannot be parsed. The shown text is rebuilt from the packed
    // byte, so it shows what will actually be sent.
    if (duration == controllerDuration_) return true;
    controllerDuration_ = duration;
    controllerTimeText_ = encodings::controllerDurationText(duration);
    flags_.controllerTimeChanged = 1;
    return true;
}

double LoggerSetup::controllerPressureCeiling() const {
    // The pressure at the full-scale count of this record's analogue. When no value comes back the
    // ceiling is 0.0, which clamps every pressure entry to 0.0.
    return analogue::countToValue(*this, true, analogue::FullScaleCount).value_or(0.0);
}

std::optional<std::string> LoggerSetup::controllerSetpointProblem(const std::string& text, int controllerMode) {
    if (blank(text)) return std::nullopt;
    // Controller mode 1 takes a number from 0 to 255; other modes take a decimal up to
    // ControllerPressureTextMax. Blank text is never a problem.
    return entry::decimalProblem(text, 0.0, controllerMode == 1 ? 255.0 : ControllerPressureTextMax);
}

std::optional<std::string> LoggerSetup::controllerLimitProblem(const std::string& text) {
    if (blank(text)) return std::nullopt;
    return entry::decimalProblem(text, 0.0, ControllerPressureTextMax);
}

bool LoggerSetup::setControllerSetpointText(const std::string& text, int controllerMode) {
    // A blank edit keeps the stored text and reports success.
    if (blank(text)) return true;
    if (controllerSetpointProblem(text, controllerMode)) return false;
    std::string stored;
    if (controllerMode == 1) {
        // atoi keeps only the integer part, so "12.7" is stored as "12".
        stored = encodings::formatText("%d", std::clamp(std::atoi(text.c_str()), 0, 255));
    } else {
        // The value is capped at the ceiling and kept to one decimal: with a ceiling of 10.0,
        // "12.34" is stored as "10.0".
        const double value = std::min(encodings::leadingNumber(text), controllerPressureCeiling());
        stored = encodings::formatText("%.01f", value);
    }
    // The comparison is on formatted text, so "5" and "5.0" count as the same entry and set no
    // flag.
    if (stored == controllerSetpointText_) return true;
    controllerSetpointText_ = stored;
    flags_.controllerSetpointChanged = 1;
    return true;
}

bool LoggerSetup::setControllerLimitText(const std::string& text) {
    if (blank(text)) return true;
    if (controllerLimitProblem(text)) return false;
    const double value = std::min(encodings::leadingNumber(text), controllerPressureCeiling());
    const std::string stored = encodings::formatText("%.01f", value);
    if (stored == controllerLimitText_) return true;
    controllerLimitText_ = stored;
    flags_.controllerLimitChanged = 1;
    return true;
}

std::string LoggerSetup::profilePointTimeText(int point) const {
    if (!validPoint(point)) return "";
    // The time is kept as the decimal hhmm in the low 16 bits, so 14:30 is held as 1430.
    const std::uint32_t word = profilePoints_[static_cast<std::size_t>(point)].first & 0xFFFF;
    if (word == EmptyPointWord) return "99:99";
    return encodings::timeText(word / 100, word % 100);
}

bool LoggerSetup::setProfilePointTime(int point, const std::string& text) {
    if (!validPoint(point)) return false;
    std::uint32_t word = EmptyPointWord;
    // The edit's blank mask stores the empty word rather than being parsed.
    if (text != BlankTimeMask) {
        const auto typed = encodings::parseTimeText(text);
        if (!typed || typed->hours > 23 || typed->minutes > 59) return false;
        word = static_cast<std::uint32_t>(typed->hours * 100 + typed->minutes);
    }
    auto& stored = profilePoints_[static_cast<std::size_t>(point)].first;
    if (stored == word) return true;
    stored = word;
    flags_.controllerWindowChanged = 1;
    return true;
}

void LoggerSetup::setProfilePointFlow(int point, double flow) {
    if (!validPoint(point)) return;
    // Flow is stored in half units: 7.5 becomes 15.
    const std::uint32_t word = scaledWord(flow, 2.0);
    auto& stored = profilePoints_[static_cast<std::size_t>(point)].first;
    if (stored == word) return;
    stored = word;
    flags_.controllerWindowChanged = 1;
}

void LoggerSetup::setProfilePointPressure(int point, double pressure) {
    if (!validPoint(point)) return;
    // Pressure is stored in tenths: 3.45 becomes floor(34.5 + 0.5) = 35.
    const std::uint32_t word = scaledWord(pressure, 10.0);
    auto& stored = profilePoints_[static_cast<std::size_t>(point)].second;
    if (stored == word) return;
    stored = word;
    flags_.controllerWindowChanged = 1;
}

void LoggerSetup::sortProfilePoints() {
    // The sort is stable and compares only the low 16-bit time word, so points with equal times
    // keep their order.
    std::stable_sort(profilePoints_.begin(), profilePoints_.end(),
                     [](const ProfilePoint& a, const ProfilePoint& b) {
                         return (a.first & 0xFFFF) < (b.first & 0xFFFF);
                     });
}

std::string LoggerSetup::controllerDateText(int index) const {
    if (!validDate(index)) return "";
    const auto [line, byte] = DatePositions[static_cast<std::size_t>(index)];
    if (byteAt(line, byte) == EmptyDateMark) return encodings::EmptyDateText;
    return encodings::dateText(byteAt(line, byte), byteAt(line, byte + 1), byteAt(line, byte + 2));
}

bool LoggerSetup::setControllerDateText(int index, const std::string& text) {
    if (!validDate(index)) return false;
    // The empty date text writes the mark into all three bytes.
    std::array<std::uint8_t, 3> bytes{EmptyDateMark, EmptyDateMark, EmptyDateMark};
    if (text != encodings::EmptyDateText) {
        const auto date = encodings::parseDateText(text);
        if (!date) return false;
        bytes = {static_cast<std::uint8_t>(date->day), static_cast<std::uint8_t>(date->month),
                 static_cast<std::uint8_t>(date->year2)};
    }
    const auto [line, byte] = DatePositions[static_cast<std::size_t>(index)];
    bool differs = false;
    // All three bytes are always written, but the flag is set only when at least one of them
    // differed from what was there.
    for (int i = 0; i < 3; ++i) {
        if (byteAt(line, byte + i) != bytes[static_cast<std::size_t>(i)]) differs = true;
        setByte(line, byte + i, bytes[static_cast<std::size_t>(i)]);
    }
    if (differs) flags_.controllerDatesChanged = 1;
    return true;
}
