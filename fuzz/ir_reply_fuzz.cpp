// Feeds outside bytes to the infra-red reply-line reader and to a block read.
#include <cstddef>
#include <cstdint>

#include "byte_port.h"
#include "clock.h"
#include "ir_link.h"
#include "reply_line_reader.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ReplyLineReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        if (reader.feed(data[i]) == ReplyLineReader::Step::Complete) {
            if (reader.size() != 2 && reader.size() != ReplyLineReader::DataLineSize) __builtin_trap();
            reader.reset();
        }
    }

    const int expected = data[0] % (LoggerSetup::LineCount + 2);
    ManualClock clock;
    InputPort port(data + 1, size - 1, clock);
    IrLink link(port, clock, nullptr);
    LoggerSetup record;
    const bool read = link.ReadBlock(record, expected);
    if (read && record.byteAt(expected, 0) != ReplyLineReader::EndMarker) __builtin_trap();
    for (int line = 0; line < LoggerSetup::LineCount; ++line) {
        if (record.byteAt(line, 15) != 0x20) __builtin_trap();
    }
    return 0;
}
