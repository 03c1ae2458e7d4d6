#include "logger_wide_settings.h"

#include <algorithm>

#include "encodings.h"

int LoggerWideSettings::intervalMs() const {
    return encodings::intervalMs(loggingIntervalCode, startStopMode, fastestStartStopMs);
}

namespace {
// Stores the code of an offered-list position when the position differs.
void selectInterval(int position, int startStopMode, int& code, int& changed) {
    const int chosen = encodings::intervalCodeAtPosition(position, startStopMode);
    if (chosen < 0 || position == encodings::intervalPositionOfCode(code, startStopMode)) return;
    code = chosen;
    changed = 1;
}
}  // namespace

void LoggerWideSettings::selectLoggingInterval(int position) {
    selectInterval(position, startStopMode, loggingIntervalCode, loggingIntervalChanged);
}

void LoggerWideSettings::selectSamplingInterval(int position) {
    selectInterval(position, startStopMode, samplingIntervalCode, samplingIntervalChanged);
}

void LoggerWideSettings::selectCallInPeriod(int position) {
    if (position < 0 || position >= encodings::CallInPeriodCount) return;
    if (position != encodings::callInPeriodPosition(firstCallInTime))
        firstCallInTime = encodings::callInPeriodText(position);
    callInChanged = 1;
}

void LoggerWideSettings::setAlarmNumber(const std::string& text) {
    const std::string cut = text.substr(0, AlarmNumberCapacity);
    if (cut == alarmNumber) return;
    alarmNumber = cut;
    alarmNumberChanged = 1;
}

void LoggerWideSettings::setPrePowerText(const std::string& text) {
    if (text == encodings::prePowerText(prePowerCode)) return;
    const std::uint8_t code = encodings::prePowerCodeFor(encodings::leadingNumber(text));
    if (code == prePowerCode) return;
    prePowerCode = code;
    startChanged = 1;
}

void LoggerWideSettings::setStartNow(bool now) { startMode = now ? 2 : 0; }

namespace {
// An entered start replaces "now" only when start now is not chosen.
void enterStart(int& startMode, int& startChanged) {
    if (startMode != 2) startMode = 1;
    startChanged = 1;
}
}  // namespace

bool LoggerWideSettings::setStartTimeText(const std::string& text) {
    const auto time = encodings::parseTimeText(text);
    if (!time || time->hours > 23 || time->minutes > 59) return false;
    const std::string shown = encodings::timeText(static_cast<unsigned>(time->hours), static_cast<unsigned>(time->minutes));
    if (shown == startTimeText) return true;
    startTimeText = shown;
    enterStart(startMode, startChanged);
    return true;
}

void LoggerWideSettings::setStartDate(const CalendarTime& date) {
    const CalendarTime day = CalendarTime::fromParts(date.year, date.month, date.day, 0, 0, 0);
    if (day == startDate) return;
    startDate = day;
    enterStart(startMode, startChanged);
}

std::optional<std::array<std::uint8_t, LoggerWideSettings::SignalSampleCount>> LoggerWideSettings::signalRecord()
    const {
    const bool plausible =
        std::all_of(signalSamples.begin(), signalSamples.end(), [](std::uint8_t s) { return s <= 99; });
    if (!plausible) return std::nullopt;
    return signalSamples;
}

bool samplingListShown(const LoggerWideSettings& wide) {
    if (wide.startStopMode != 0 && wide.fastestStartStopMs == 10) return false;
    return wide.hasSamplingInterval != 0;
}
