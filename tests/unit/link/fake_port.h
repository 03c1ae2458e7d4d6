#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "byte_port.h"
#include "clock.h"

// An in-memory port: records every byte written, hands out queued reply
// bytes, and models the receive purge before each write. A read with nothing
// to give advances the manual clock by one read time-out, as a real port
// would spend it. Commands are passed to the responder at each "\r".
class FakePort : public BytePort {
public:
    using Responder = std::function<std::vector<std::uint8_t>(const std::string& command)>;

    explicit FakePort(ManualClock& clock) : clock_(clock) {}

    bool WriteByte(std::uint8_t byte) override {
        input_.clear();
        if (failWrites || (failWritesAfter >= 0 && written.size() >= static_cast<std::size_t>(failWritesAfter)))
            return false;
        written.push_back(static_cast<char>(byte));
        if (byte == '\r') {
            commands.push_back(current_);
            if (responder) feed(responder(current_));
            current_.clear();
        } else {
            current_.push_back(static_cast<char>(byte));
        }
        return true;
    }

    int ReadByte(std::uint8_t& byte) override {
        if (stallReads || input_.empty()) {
            clock_.advance(std::chrono::milliseconds(110));
            return ReadFailed;
        }
        byte = input_.front();
        input_.pop_front();
        clock_.advance(std::chrono::milliseconds(1));
        return ReadOk;
    }

    int SetBaud(std::uint32_t rate) override {
        baud = rate;
        return 1;
    }

    void feed(const std::vector<std::uint8_t>& bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }
    std::size_t pending() const { return input_.size(); }

    Responder responder;
    std::string written;
    std::vector<std::string> commands;  // every command text written, without "\r"
    bool failWrites = false;
    long failWritesAfter = -1;  // fail every write once this many bytes were written
    bool stallReads = false;
    std::uint32_t baud = 0;

private:
    ManualClock& clock_;
    std::deque<std::uint8_t> input_;
    std::string current_;
};

// Builds reply lines as a logger sends them.
namespace lines {

inline std::vector<std::uint8_t> endLine() { return {'e', 0x9B}; }
inline std::vector<std::uint8_t> vLine() { return {'v', 0x8A}; }

// A data line numbered `number` with the payload bytes given (the rest 0)
// and a correct checksum.
inline std::vector<std::uint8_t> dataLine(int number, const std::vector<std::uint8_t>& payload = {}) {
    std::vector<std::uint8_t> line(15, 0);
    line[0] = 0x04;
    line[1] = static_cast<std::uint8_t>(number);
    for (std::size_t i = 0; i < payload.size() && i < 12; ++i) line[2 + i] = payload[i];
    std::uint8_t sum = 0;
    for (int i = 0; i < 14; ++i) sum = static_cast<std::uint8_t>(sum + line[i]);
    line[14] = static_cast<std::uint8_t>(0x100 - sum);
    return line;
}

inline void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Lines 0..count-1 (payload byte 0 = the line number + 1) then the end line.
inline std::vector<std::uint8_t> block(int count) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) append(bytes, dataLine(i, {static_cast<std::uint8_t>(i + 1)}));
    append(bytes, endLine());
    return bytes;
}

}  // namespace lines
