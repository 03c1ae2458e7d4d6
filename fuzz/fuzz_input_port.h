#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "byte_port.h"
#include "clock.h"

// Hands out the fuzzer's bytes; an empty port spends one read time-out.
class InputPort : public BytePort {
public:
    InputPort(const std::uint8_t* data, std::size_t size, ManualClock& clock)
        : data_(data), size_(size), clock_(clock) {}

    bool WriteByte(std::uint8_t) override { return true; }
    int ReadByte(std::uint8_t& byte) override {
        if (next_ == size_) {
            clock_.advance(std::chrono::milliseconds(110));
            return ReadFailed;
        }
        byte = data_[next_++];
        // A byte value of 0xFE stands for a long gap on the line.
        clock_.advance(std::chrono::milliseconds(byte == 0xFE ? 1500 : 1));
        return ReadOk;
    }
    int SetBaud(std::uint32_t) override { return 1; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
    ManualClock& clock_;
};
