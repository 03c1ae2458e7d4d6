/*
 * Decides whether the shown setup holds edits not yet sent by looking at change flags. It checks
 * the logger-wide flags first. Next it checks the per-record flags of each shown channel. Last it
 * checks the controller record, but only when the run is online and the controller mode is on.
 */
#include "unsent_changes.h"

#include "logger_wide_settings.h"

#include <algorithm>

namespace {

bool anyRaised(const LoggerSetup::ChangeFlags& f) {
    using Flags = LoggerSetup::ChangeFlags;
    // Pointers to members let one any_of walk every flag; a ChangeFlags member counts only if it
    // is listed here.
    static constexpr int Flags::*all[] = {
        &Flags::alarmsChanged,           &Flags::profileA1Changed,       &Flags::profileA2Changed,
        &Flags::profileB1Changed,        &Flags::profileB2Changed,       &Flags::locationChanged,
        &Flags::meterTotalChanged,       &Flags::calibrationChanged,     &Flags::configChanged,
        &Flags::pulseScaleChanged,       &Flags::idChanged,              &Flags::clockTrimChanged,
        &Flags::controllerParamsChanged, &Flags::controllerTimeChanged,  &Flags::controllerSetpointChanged,
        &Flags::controllerLimitChanged,  &Flags::controllerDatesChanged, &Flags::controllerWindowChanged,
    };
    return std::any_of(std::begin(all), std::end(all), [&f](int Flags::*flag) { return f.*flag != 0; });
}

constexpr int StartNowMode = 2;

bool anyRaised(const LoggerWideSettings& w) {
    return w.alarmNumberChanged || w.callInChanged || w.loggingIntervalChanged || w.samplingIntervalChanged ||
           w.startChanged || w.startMode == StartNowMode;
}

}  // namespace

bool changesNotSent(const LoggerWideSettings& wide, const std::array<LoggerSetup, 4>& records, bool offline) {
    if (anyRaised(wide)) return true;
    const LoggerSetup& first = records[0];
    // Online, the channel count comes from record 0, clamped to 1 through 4: a count of 0 checks
    // one record and a count of 6 checks four.
    const int channels = offline ? 1 : std::clamp(first.channelCount(), 1, int(records.size()));
    for (int channel = 0; channel < channels; ++channel)
        if (anyRaised(records[std::size_t(channel)].flags())) return true;
    constexpr std::size_t ControllerRecord = 3;
    // Record 3 holds the controller; it is checked only online and only when record 0's controller
    // mode is nonzero.
    return !offline && first.controllerMode() != 0 && anyRaised(records[ControllerRecord].flags());
}
