#include "logger_setup.h"

LoggerSetup::LoggerSetup() { image_.fill(0x20); }

std::uint8_t LoggerSetup::byteAt(int line, int byte) const {
    return validPosition(line, byte) ? image_[line * LineSize + byte] : 0;
}

void LoggerSetup::setByte(int line, int byte, std::uint8_t value) {
    if (!validPosition(line, byte)) return;
    image_[line * LineSize + byte] = value;
    untouched_ = 0;
}

void LoggerSetup::copyImageFrom(const LoggerSetup& other) {
    image_ = other.image_;
    untouched_ = other.untouched_;
}
