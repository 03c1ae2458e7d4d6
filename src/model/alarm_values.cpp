/*
 * Converts alarm limits and 24-hour alarm profiles between the raw counts stored in a logger
 * record and values in the input's units, and finds profile data in the logger-wide table. Pulse
 * inputs go through the encodings pulse conversions, using the record's divisor and the
 * logger-wide interval. Analogue inputs go through the record's analogue calibration without the
 * controller scaling. alarmScale and initialProfileScale give chart spans, and the mode functions
 * read stored mode bits. profileSlot gives the table index that profileCounts reads as 24
 * big-endian words.
 */
#include "alarm_values.h"

#include <algorithm>

#include "analogue.h"
#include "encodings.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

double alarmValueOfCount(const LoggerSetup& r, const LoggerWideSettings& w, AlarmInput input,
                         std::uint16_t count) {
    // The no-value marker is checked before any conversion, so 0xFFFF never turns into a real
    // pulse or analogue value.
    if (count == NoAlarmValue) return NoAlarmValueShown;
    if (input == AlarmInput::Pulse)
        return encodings::pulseCountToValue(count, encodings::pulseDivisor(r), w.intervalMs());
    // false selects the channel's own scaling rather than the controller's.
    return analogue::countToValue(r, false, count).value_or(NoAlarmValueShown);
}

std::uint16_t alarmCountOfValue(const LoggerSetup& r, const LoggerWideSettings& w, AlarmInput input,
                                double value) {
    // The exact comparison with -1.0 mirrors the reading side, so a shown no-value goes back to
    // 0xFFFF.
    if (value == NoAlarmValueShown) return NoAlarmValue;
    if (input == AlarmInput::Pulse)
        return encodings::pulseValueToCount(value, encodings::pulseDivisor(r), w.intervalMs());
    return analogue::valueToCount(r, false, value);
}

namespace {
constexpr long LargestPulseCount = 0xFFFF;
constexpr long LargestAnalogueCount = 4095;
constexpr long LargestWideAnalogueCount = 16383;
constexpr double PulseEmptyScaleResolutions = 500;
}  // namespace

AlarmScale alarmScale(const LoggerSetup& r, const LoggerWideSettings& w, AlarmInput input) {
    AlarmScale scale;
    if (input == AlarmInput::Pulse) {
        const long divisor = encodings::pulseDivisor(r);
        // Pulse full scale is the value of count 0xFFFF, and resolution is the value of one count.
        scale.fullScale = encodings::pulseCountToValue(LargestPulseCount, divisor, w.intervalMs());
        scale.resolution = encodings::pulseCountToValue(1, divisor, w.intervalMs());
        return scale;
    }
    const analogue::Calibration cal = analogue::calibrationFromImage(r);
    const long largest = cal.wideRange ? LargestWideAnalogueCount : LargestAnalogueCount;
    scale.fullScale = analogue::countToValue(r, false, largest).value_or(0);
    const long steps = largest - cal.zero;
    // A zero count at or above the largest count leaves no steps, so the whole count range is the
    // divisor instead. For example, largest 4095 with zero 95 gives 4000 steps.
    scale.resolution = scale.fullScale / static_cast<double>(steps > 0 ? steps : largest);
    return scale;
}

double initialProfileScale(const AlarmScale& scale, AlarmInput input, const std::array<double, 24>& high,
                           const std::array<double, 24>& low) {
    double largest = 0;
    for (double v : high) largest = std::max(largest, v);
    for (double v : low) largest = std::max(largest, v);
    // Only a positive entry sets the scale; -1.0 no-value entries never raise it above 0.
    if (largest > 0) return largest;
    return input == AlarmInput::Pulse ? PulseEmptyScaleResolutions * scale.resolution : scale.fullScale / 2;
}

int alarmModeOfBits(std::uint8_t bits, bool multiChannel) {
    // Bit 0 set gives mode 0 whatever bit 3 holds; otherwise bit 3 gives 2, else 1. So 0x09 gives
    // 0, 0x08 gives 2 and 0x00 gives 1.
    if (multiChannel) return (bits & 1) != 0 ? 0 : (bits & 8) != 0 ? 2 : 1;
    // 0x00 gives 1; any of the low four bits set gives 0.
    return (bits & 0x0F) == 0 ? 1 : 0;
}

std::optional<int> alarmModeOnceNumbered(const LoggerSetup& record, AlarmInput input) {
    const bool pulse = input == AlarmInput::Pulse;
    const int mode = alarmModeOfBits(record.byteAt(5, pulse ? 11 : 4), record.isMultiChannelFamily());
    if (mode == (pulse ? record.pulseAlarmMode() : record.analogueAlarmMode())) return std::nullopt;
    return mode;
}

int profileSlot(const LoggerSetup& record0, const LoggerWideSettings& wide, int channel,
                AlarmInput input, int which) {
    int slot = 0;
    for (int j = 0; j < channel; ++j) {
        const int bits = record0.channelAlarmBits(j, wide);
        // Each earlier channel adds two slots for bit 0 and two for bit 1 of its alarm bits, so it
        // takes 0, 2 or 4 slots.
        slot += ((bits & 1) != 0 ? 2 : 0) + ((bits & 2) != 0 ? 2 : 0);
    }
    // A channel's analogue profiles follow its own two pulse slots only when its bit 0 is set.
    if (input == AlarmInput::Analogue && (record0.channelAlarmBits(channel, wide) & 1) != 0)
        slot += 2;
    return slot + which;
}

std::array<std::uint16_t, 24> profileCounts(const LoggerWideSettings& wide, int slot) {
    std::array<std::uint16_t, 24> counts;
    counts.fill(NoAlarmValue);
    // Slots outside the table leave every hour at 0xFFFF.
    if (slot < 0 || slot >= LoggerWideSettings::ProfileSlotCount) return counts;
    const auto& bytes = wide.alarmProfiles[static_cast<std::size_t>(slot)];
    for (std::size_t h = 0; h < counts.size(); ++h)
        counts[h] = static_cast<std::uint16_t>(bytes[2 * h] << 8 | bytes[2 * h + 1]);
    return counts;
}
