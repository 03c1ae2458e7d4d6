/*
 * Holds and edits the logger-wide settings: the logging and sampling intervals, the memory action,
 * the start, the call-in and alarm numbers, and read-only views of signal and hub records.
 * Interval choices are list positions that the encodings helpers turn into codes for the current
 * start-stop table. Logging and sampling are kept in step only while samplingListShown holds. Most
 * setters store a value and raise its change flag only when it differs. selectCallInPeriod raises
 * callInChanged on every valid position, and setStartNow raises no flag.
 */
#include "logger_wide_settings.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "encodings.h"
#include "entry_checks.h"

int LoggerWideSettings::intervalMs() const {
    return encodings::intervalMs(loggingIntervalCode, startStopMode, fastestStartStopMs);
}

namespace {
// Stores the code of an offered-list position when the position differs.
void selectInterval(int position, int startStopMode, int& code, int& changed) {
    // A negative code means the position is not offered in this table. Choosing the position
    // already held also returns here, so no flag is raised.
    const int chosen = encodings::intervalCodeAtPosition(position, startStopMode);
    if (chosen < 0 || position == encodings::intervalPositionOfCode(code, startStopMode)) return;
    code = chosen;
    changed = 1;
}
}  // namespace

int LoggerWideSettings::loggingIntervalPosition() const {
    return encodings::intervalPositionOfCode(loggingIntervalCode, startStopMode);
}

int LoggerWideSettings::samplingIntervalPosition() const {
    return encodings::intervalPositionOfCode(samplingIntervalCode, startStopMode);
}

// The offered list runs longest first: the sampling interval never stands
// before the logging interval, so a choice that would pass the other one takes
// it along.
void LoggerWideSettings::selectLoggingInterval(int position) {
    selectInterval(position, startStopMode, loggingIntervalCode, loggingIntervalChanged);
    // A lower position is a longer interval. Example: with logging moved to position 5 and
    // sampling at 3, sampling is moved to 5 as well.
    if (samplingListShown(*this) && samplingIntervalPosition() < loggingIntervalPosition())
        selectInterval(loggingIntervalPosition(), startStopMode, samplingIntervalCode, samplingIntervalChanged);
}

void LoggerWideSettings::selectSamplingInterval(int position) {
    selectInterval(position, startStopMode, samplingIntervalCode, samplingIntervalChanged);
    // This is the mirror case: with sampling moved to position 2 and logging at 4, logging is
    // moved to 2.
    if (samplingListShown(*this) && loggingIntervalPosition() > samplingIntervalPosition())
        selectInterval(samplingIntervalPosition(), startStopMode, loggingIntervalCode, loggingIntervalChanged);
}

void LoggerWideSettings::selectMemoryAction(int action) {
    // Any nonzero action maps to mode 8. Picking the mode already set returns early, so the
    // intervals and their flags stay as they are.
    const int mode = action != 0 ? 8 : 0;
    if (startStopMode == mode) return;
    startStopMode = mode;
    // The codes mean other intervals in the other table: both start again at
    // the first offered interval, and both bytes carry the new start-stop bit.
    loggingIntervalCode = samplingIntervalCode = encodings::intervalCodeAtPosition(0, mode);
    loggingIntervalChanged = samplingIntervalChanged = 1;
}

void LoggerWideSettings::selectCallInPeriod(int position) {
    // Positions outside the call-in period table are ignored.
    if (position < 0 || position >= encodings::CallInPeriodCount) return;
    // The text is rewritten only for a new position. callInChanged is still raised when the
    // position is unchanged.
    if (position != encodings::callInPeriodPosition(firstCallInTime))
        firstCallInTime = encodings::callInPeriodText(position);
    callInChanged = 1;
}

bool LoggerWideSettings::setAlarmNumber(const std::string& text) {
    // An unchanged number is accepted before it is checked, so a stored number that the check
    // would refuse still passes.
    if (text == alarmNumber) return true;
    if (entry::phoneNumberProblem(text)) return false;
    alarmNumber = text;
    alarmNumberChanged = 1;
    return true;
}

bool LoggerWideSettings::setPrePowerText(const std::string& text) {
    if (text == encodings::prePowerText(prePowerCode)) return true;
    // The check requires a non-negative decimal. The code is then derived from the text's leading
    // number, and a text that lands on the current code raises no flag.
    if (entry::decimalProblem(text, 0.0, std::numeric_limits<double>::max())) return false;
    const std::uint8_t code = encodings::prePowerCodeFor(encodings::leadingNumber(text));
    if (code == prePowerCode) return true;
    prePowerCode = code;
    startChanged = 1;
    return true;
}

// startChanged is not raised here.
void LoggerWideSettings::setStartNow(bool now) { startMode = now ? 2 : 0; }

namespace {
// An entered start replaces "now" only when start now is not chosen.
void enterStart(int& startMode, int& startChanged) {
    // A start that is already "now" (mode 2) stays "now". Only the flag is raised.
    if (startMode != 2) startMode = 1;
    startChanged = 1;
}
}  // namespace

bool LoggerWideSettings::setStartTimeText(const std::string& text) {
    const auto time = encodings::parseTimeText(text);
    if (!time || time->hours > 23 || time->minutes > 59) return false;
    // The time is compared after it is formatted again, so a text that formats to the stored time
    // changes nothing.
    const std::string shown = encodings::timeText(static_cast<unsigned>(time->hours), static_cast<unsigned>(time->minutes));
    if (shown == startTimeText) return true;
    startTimeText = shown;
    enterStart(startMode, startChanged);
    return true;
}

void LoggerWideSettings::setStartDate(const CalendarTime& date) {
    // The time of day is dropped, so the same day entered with another time counts as no change.
    const CalendarTime day = CalendarTime::fromParts(date.year, date.month, date.day, 0, 0, 0);
    if (day == startDate) return;
    startDate = day;
    enterStart(startMode, startChanged);
}

std::optional<std::array<std::uint8_t, LoggerWideSettings::SignalSampleCount>>
LoggerWideSettings::signalRecord() const {
    // A single sample above 99 makes the whole record unavailable.
    const bool plausible = std::all_of(signalSamples.begin(), signalSamples.end(),
                                       [](std::uint8_t s) { return s <= 99; });
    if (!plausible) return std::nullopt;
    return signalSamples;
}

std::optional<LoggerWideSettings::DailySignalRecord> LoggerWideSettings::dailySignalRecord() const {
    // Sample 0 holds the newest index, and it must lie within the daily record. The samples after
    // it fill the record.
    if (signalSamples[0] >= DailySampleCount) return std::nullopt;
    DailySignalRecord record;
    record.newestIndex = signalSamples[0];
    std::copy_n(signalSamples.begin() + 1, DailySampleCount, record.samples.begin());
    return record;
}

namespace {

constexpr std::size_t HubRecordBytes = 7;

// Unknown state letters give ten spaces, which keeps the columns of every line aligned.
std::string hubStateWord(std::uint8_t state) {
    switch (state) {
    case 'L':
        return "Leak      ";
    case 'N':
        return "No Leak   ";
    case 'W':
        return "Warning   ";
    default:
        return std::string(10, ' ');
    }
}

}  // namespace

std::vector<std::string> LoggerWideSettings::hubRecordLines() const {
    // Byte 0 holds the record count. The count is capped by how many 7-byte records fit after it:
    // a 50-byte buffer holds (50 - 1) / 7 = 7.
    const std::size_t fitting = (hubRecords.size() - 1) / HubRecordBytes;
    const std::size_t count = std::min<std::size_t>(hubRecords[0], fitting);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        // Record layout: byte 0 is the state letter, bytes 1..4 are a big-endian serial, and bytes
        // 5 and 6 are printed as two-digit numbers.
        const std::uint8_t* r = hubRecords.data() + 1 + i * HubRecordBytes;
        const unsigned long serial = (static_cast<unsigned long>(r[1]) << 24) | (static_cast<unsigned long>(r[2]) << 16) |
                                     (static_cast<unsigned long>(r[3]) << 8) | r[4];
        lines.push_back(hubStateWord(r[0]) + encodings::formatText("%08lu   ", serial) +
                        encodings::formatText("%02u   ", static_cast<unsigned>(r[5])) +
                        encodings::formatText("%02u   ", static_cast<unsigned>(r[6])));
    }
    return lines;
}

namespace {

template <typename T>
bool storeCallIn(T& stored, const T& value, int& changed) {
    if (stored != value) {
        stored = value;
        changed = 1;
    }
    return true;
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

bool isTimeOfDay(const std::string& text) {
    const auto t = encodings::parseTimeText(text);
    // The length test requires exactly "HH:MM".
    return t && text.size() == 5 && t->hours <= 23 && t->minutes <= 59;
}

}  // namespace

bool LoggerWideSettings::setHostNumber(const std::string& text) {
    // Re-entering the stored number skips the check.
    if (text != hostNumber && entry::phoneNumberProblem(text)) return false;
    return storeCallIn(hostNumber, text, callInChanged);
}

bool LoggerWideSettings::setCallType(int type) {
    return inRange(type, 0, 1) && storeCallIn(callType, type, callInChanged);
}

bool LoggerWideSettings::setFullSms(int on) { return inRange(on, 0, 1) && storeCallIn(fullSms, on, callInChanged); }

bool LoggerWideSettings::setCallInOn(int on) { return inRange(on, 0, 1) && storeCallIn(callInOn, on, callInChanged); }

bool LoggerWideSettings::setRoutingNumber(int number) {
    return inRange(number, 0, 15) && storeCallIn(routingNumber, number, callInChanged);
}

bool LoggerWideSettings::setTrigger(int value) {
    return inRange(value, 0, 2) && storeCallIn(trigger, value, callInChanged);
}

bool LoggerWideSettings::setFirstCallInTime(const std::string& text) {
    return isTimeOfDay(text) && storeCallIn(firstCallInTime, text, callInChanged);
}

bool LoggerWideSettings::setSecondCallInTime(const std::string& text) {
    return isTimeOfDay(text) && storeCallIn(secondCallInTime, text, callInChanged);
}

bool LoggerWideSettings::setMessagesLeft(const std::string& text) {
    // The text is cut to MessagesLeftLength characters without further checks.
    return storeCallIn(messagesLeft, text.substr(0, MessagesLeftLength), callInChanged);
}

bool LoggerWideSettings::setRandomHours(int hours) {
    return inRange(hours, 0, 3) && storeCallIn(randomHours, hours, callInChanged);
}

bool LoggerWideSettings::setCallInDay(int day, int on) {
    // The day indexes callInDays, so it is checked to be 0..6 first.
    return inRange(day, 0, 6) && inRange(on, 0, 1) &&
           storeCallIn(callInDays[static_cast<std::size_t>(day)], on, callInChanged);
}

bool LoggerWideSettings::setHubListen(int minutes) {
    return inRange(minutes, 0, 3) && storeCallIn(hubListen, minutes, callInChanged);
}

bool samplingListShown(const LoggerWideSettings& wide) {
    // When start-stop mode is on and fastestStartStopMs is 10, the list is hidden whatever
    // hasSamplingInterval says.
    if (wide.startStopMode != 0 && wide.fastestStartStopMs == 10) return false;
    return wide.hasSamplingInterval != 0;
}
