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

std::optional<std::array<std::uint8_t, LoggerWideSettings::SignalSampleCount>>
LoggerWideSettings::signalRecord() const {
    const bool plausible = std::all_of(signalSamples.begin(), signalSamples.end(),
                                       [](std::uint8_t s) { return s <= 99; });
    if (!plausible) return std::nullopt;
    return signalSamples;
}

bool samplingListShown(const LoggerWideSettings& wide) {
    if (wide.startStopMode != 0 && wide.fastestStartStopMs == 10) return false;
    return wide.hasSamplingInterval != 0;
}
