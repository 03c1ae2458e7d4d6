// Feeds outside bytes to the infra-red reply-line reader and to a block read.
#include <cstddef>
#include <cstdint>

#include "clock.h"
#include "fuzz_input_port.h"
#include "ir_link.h"
#include "reply_line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ReplyLineReader reader;
    for (std::size_t i = 0; i < size; ++i) {
        if (reader.feed(data[i]) == ReplyLineReader::Step::Complete) {
            // Every completed reply line is either two bytes long or a full data line; `reset`
            // clears the reader before the next line is fed.
            if (reader.size() != 2 && reader.size() != ReplyLineReader::DataLineSize) __builtin_trap();
            reader.reset();
        }
    }

    // The first byte picks the line to wait for, from 0 to LineCount + 1, so the last two choices
    // lie past the record's lines.
    const int expected = data[0] % (LoggerSetup::LineCount + 2);
    ManualClock clock;
    InputPort port(data + 1, size - 1, clock);
    IrLink link(port, clock, nullptr);
    LoggerSetup record;
    const bool read = link.ReadBlock(record, expected);
    // A read that succeeds must leave the end marker as byte 0 of the chosen line.
    if (read && record.byteAt(expected, 0) != ReplyLineReader::EndMarker) __builtin_trap();
    for (int line = 0; line < LoggerSetup::LineCount; ++line) {
        // Whatever the read did, byte 15 of every line must still be 0x20.
        if (record.byteAt(line, 15) != 0x20) __builtin_trap();
    }
    return 0;
}
