#pragma once

#include <cstdint>

// Positions (line, byte) of the setup image, named once for the decoders that
// read them and the builders and setters that write them.
namespace image_layout {

struct Place {
    int line;
    int byte;
};

template <typename Image>
std::uint8_t imageByte(const Image& image, Place place) {
    return image.byteAt(place.line, place.byte);
}

template <typename Image>
void setImageByte(Image& image, Place place, std::uint8_t value) {
    image.setByte(place.line, place.byte, value);
}

constexpr int FamilyLine = 4;
constexpr int FamilyByte = 4;          // bits 0..5: logger family code
constexpr int ChannelsFittedByte = 5;  // multi-channel family: alarm bits of channels 0..3
constexpr int CalibrationLine = 3;
constexpr int IdentityLine = 1;  // bytes 2..5
constexpr int PulseSelectLine = 1;
constexpr int PulseSelectByte = 6;  // bits 0..3 table index, bit 4 custom divisor
constexpr int ConfigLine = 2;
constexpr int ConfigByte = 6;  // interval code, start-stop bit, inputs in use
constexpr int ChannelOptionByte = 7;
constexpr int CurrentChannelByte = 9;
constexpr int CapabilityByte = 13;
constexpr int FirmwareLine = 7;
constexpr int FirmwareByte = 11;  // big-endian word
constexpr int LocationLine = 10;  // and 11, 12 characters each
constexpr int StartLine = 12;     // minute, hour, day, month, year at bytes 2..6
constexpr int ClockTrimByte = 7;
constexpr int PrePowerByte = 13;
constexpr int ExtraLine = 13;  // analogue zero, 'X' and extended pulse type
constexpr int PayloadFirst = 2;
constexpr int PayloadLast = 13;
constexpr int PayloadSize = 12;

// A channel record.
constexpr Place MeterTotalFirst{0, 8};     // six BCD bytes
constexpr Place SamplingInterval{1, 7};    // bits 0..2: interval code
constexpr Place PulseSelect{PulseSelectLine, PulseSelectByte};
constexpr Place CustomDivisorFirst{2, 2};  // four bytes
constexpr Place Configuration{ConfigLine, ConfigByte};
constexpr Place Sensor{4, 2};              // bit 7 analogue fitted, bits 0..6 sensor kind
constexpr Place AnalogueType{4, 3};
constexpr Place ControllerModeMark{5, 2};  // 255 on a logger with a controller
constexpr Place ControllerModeCode{5, 3};  // 252 mode 1, 254 mode 2
constexpr Place AnalogueAlarmBits{5, 4};
constexpr Place AnalogueDelay{5, 10};
constexpr Place PulseAlarmBits{5, 11};
constexpr Place PulseDelay{6, 4};
constexpr Place AlarmNumberFirst{6, 5};    // zero: no alarm number, alarms off
constexpr Place FirstCallInMinute{8, 2};
constexpr Place FirstCallInHour{8, 3};
constexpr Place CallInDays{8, 4};          // bit 7 two-times trigger, bits 6..0 Sunday..Saturday
constexpr Place SecondCallInMinute{9, 9};
constexpr Place SecondCallInHour{9, 10};
constexpr Place RandomHours{9, 11};        // bits 0..1 hours, bit 5 hub, bits 6..7 hub listening
constexpr Place CallFlags{9, 12};          // routing, full SMS, call type, trigger, call-in off
constexpr Place MessagesLeft{9, 13};
constexpr Place AnalogueZeroHigh{ExtraLine, 2};  // bit 7: negative
constexpr Place AnalogueZeroLow{ExtraLine, 3};
constexpr Place ExtendedPulseMark{ExtraLine, 4};  // 'X' when the next byte holds the pulse type
constexpr Place ExtendedPulseType{ExtraLine, 5};
// The controller record.
constexpr Place ControllerDuration{0, 11};
constexpr Place ControllerOptions{0, 12};
constexpr Place ControllerModeOneByte{4, 12};  // sent before the mode 1 set-point
// The clock reply.
constexpr Place ClockMinute{0, 2};
constexpr Place ClockHour{0, 3};
constexpr Place ClockDay{0, 5};
constexpr Place ClockMonth{0, 6};
constexpr Place ClockYear{0, 7};
// The message counters block.
constexpr Place LastError{0, 6};
// The mean reading: a sum over a count of samples.
constexpr Place MeanSumLow{0, 10};
constexpr Place MeanSamples{0, 11};

// The largest divisor the custom divisor bytes can hold.
constexpr long MaxCustomDivisor = (1L << 30) - 1;

}  // namespace image_layout
