#pragma once

#include <array>
#include <cstdint>
#include <optional>

class LoggerSetup;
struct LoggerWideSettings;

// Alarm limits and 24-hour alarm profiles in the units of their input.
enum class AlarmInput {
    Analogue = 0,
    Pulse = 1,
};

constexpr std::uint16_t NoAlarmValue = 0xFFFF;
constexpr double NoAlarmValueShown = -1.0;

// A raw count of the input as a value: the pulse or analogue conversion of the
// record; 0xFFFF is no value and reads as -1.0.
double alarmValueOfCount(const LoggerSetup& record, const LoggerWideSettings& wide,
                         AlarmInput input, std::uint16_t count);
// A value back to its raw count; -1.0 is no value (0xFFFF).
std::uint16_t alarmCountOfValue(const LoggerSetup& record, const LoggerWideSettings& wide,
                                AlarmInput input, double value);

// The span of an input's alarm values: the value of the largest count
// (0xFFFF pulses; 4095, or 16383 on a wide-range calibration) and of one count
// above the zero count.
struct AlarmScale {
    double fullScale = 0;
    double resolution = 0;
};
AlarmScale alarmScale(const LoggerSetup& record, const LoggerWideSettings& wide, AlarmInput input);

// The profile charts' first scale: the largest profile value, or with empty
// profiles 500 resolutions of a pulse input and half an analogue full scale.
double initialProfileScale(const AlarmScale& scale, AlarmInput input, const std::array<double, 24>& high,
                           const std::array<double, 24>& low);

// The mode an input's stored mode bits (line 5 byte 11 pulse, byte 4
// analogue) give once the logger has an alarm number: the multi-channel family
// reads bit 0 as off and bit 3 as mode 2; the other families read the input as
// armed only while bits 0..3 are all clear.
int alarmModeOfBits(std::uint8_t bits, bool multiChannel);

// The mode an input's stored bits give once the logger has an alarm number,
// when it differs from the mode the record shows; nothing when they agree.
// Without a number every alarm reads as off, whatever the bits say.
std::optional<int> alarmModeOnceNumbered(const LoggerSetup& record, AlarmInput input);

// The slot of the logger-wide profile table that holds profile `which` (0 or 1)
// of an input of a channel: each channel before it takes two slots per input
// with alarms, the pulse profiles come before the analogue ones.
int profileSlot(const LoggerSetup& record0, const LoggerWideSettings& wide, int channel,
                AlarmInput input, int which);

// The 24 hourly counts of a slot (big-endian words); all 0xFFFF outside the table.
std::array<std::uint16_t, 24> profileCounts(const LoggerWideSettings& wide, int slot);
