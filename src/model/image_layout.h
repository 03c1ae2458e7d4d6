#pragma once

// Positions (line, byte) of the setup image that several parts of the model use.
namespace image_layout {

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

// The largest divisor the custom divisor bytes can hold.
constexpr long MaxCustomDivisor = (1L << 30) - 1;

}  // namespace image_layout
