#pragma once

#include <array>
#include <cstdint>
#include <string>

// Assembles one reply line of the infra-red protocol from single bytes.
// A data line is 0x04, its line number, twelve payload bytes and a checksum
// (15 bytes); the short lines 'e' 0x9B (end line and acknowledge) and
// 'v' 0x8A are two bytes. The 8-bit sum of every good line is 0. Bytes that
// come before a marker are dropped.
class ReplyLineReader {
public:
    static constexpr std::uint8_t DataMarker = 0x04;
    static constexpr std::uint8_t EndMarker = 'e';
    static constexpr std::uint8_t EndSecond = 0x9B;
    static constexpr std::uint8_t VMarker = 'v';
    static constexpr std::uint8_t VSecond = 0x8A;
    static constexpr int DataLineSize = 15;

    enum class Step {
        Dropped,   // not part of a line
        Accepted,  // stored; the line goes on
        Complete,  // stored; the line is complete
    };

    // Takes the next byte. After Complete, further bytes are not taken
    // (Dropped) until reset.
    Step feed(std::uint8_t byte);
    void reset();

    bool complete() const { return complete_; }
    // True when at least one byte was taken and the sum is 0.
    bool good() const { return size_ > 0 && sum_ == 0; }
    int size() const { return size_; }
    std::uint8_t at(int offset) const { return bytes_[static_cast<std::size_t>(offset)]; }
    // The taken bytes as "%02x" each, for the traffic log.
    const std::string& hexText() const { return hex_; }

private:
    bool isShortLine() const;

    std::array<std::uint8_t, DataLineSize> bytes_{};
    int size_ = 0;
    std::uint8_t sum_ = 0;
    bool complete_ = false;
    std::string hex_;
};
