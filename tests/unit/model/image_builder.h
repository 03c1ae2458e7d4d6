#pragma once

#include <initializer_list>

#include "logger_setup.h"

// Small helpers for writing test images in the logger's (line, byte) terms.
namespace test_image {

inline void put(LoggerSetup& s, int line, int byte, std::initializer_list<int> bytes) {
    for (int b : bytes) s.setByte(line, byte++, static_cast<std::uint8_t>(b));
}

inline void putWord(LoggerSetup& s, int line, int byte, int value) {
    put(s, line, byte, {value >> 8, value & 0xFF});
}

constexpr int MultiChannelFamily = 23;
constexpr int SingleChannelFamily = 12;  // with line 4 byte 5 = 0: a firmware-bearing logger

// A multi-channel logger: family code, fitted channels, capability byte and firmware.
inline LoggerSetup multiChannel(int fitted, int firmware, int capability = 0x01) {
    LoggerSetup s;
    put(s, 4, 4, {MultiChannelFamily, fitted});
    put(s, 2, 13, {capability});
    put(s, 2, 7, {0});
    putWord(s, 7, 11, firmware);
    put(s, 12, 4, {1, 1, 24});  // a valid logging start date
    return s;
}

// A logger of the other families whose type number lies between 3000 and 9998.
inline LoggerSetup singleChannel(int firmware, int capability = 0) {
    LoggerSetup s;
    put(s, 4, 4, {SingleChannelFamily, 0});
    put(s, 2, 13, {capability});
    putWord(s, 7, 11, firmware);
    put(s, 12, 4, {1, 1, 24});
    return s;
}

inline void addController(LoggerSetup& s, int mode) { put(s, 5, 2, {255, mode == 1 ? 252 : 254}); }

}  // namespace test_image
