#pragma once

#include <array>
#include <cstdint>

// One channel's setup as the logger stores it: 41 numbered lines of 16 bytes,
// addressed (line, byte). Byte 0 is the line marker, byte 1 the line number,
// bytes 2..13 the payload, byte 14 the checksum; byte 15 is never received.
class LoggerSetup {
public:
    static constexpr int LineCount = 41;
    static constexpr int LineSize = 16;
    static constexpr int ImageSize = LineCount * LineSize;

    LoggerSetup();
    virtual ~LoggerSetup() = default;

    // Out-of-range positions read as 0 and are never written.
    std::uint8_t byteAt(int line, int byte) const;
    void setByte(int line, int byte, std::uint8_t value);

    // Copies the 41 lines and the untouched mark; nothing else.
    void copyImageFrom(const LoggerSetup& other);

    bool untouched() const { return untouched_ != 0; }
    const std::array<std::uint8_t, ImageSize>& image() const { return image_; }

    static bool validPosition(int line, int byte) {
        return line >= 0 && line < LineCount && byte >= 0 && byte < LineSize;
    }

private:
    std::array<std::uint8_t, ImageSize> image_;
    std::int32_t untouched_ = 1;
};
