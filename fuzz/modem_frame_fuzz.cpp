// Feeds outside bytes to the modem's frame readers, to the text matcher, to
// the command conversion and, through a port, to the information-part and
// memory reads of the modem.
#include <cstddef>
#include <cstdint>
#include <string>

#include "clock.h"
#include "fuzz_input_port.h"
#include "hayes_modem.h"
#include "modem_frame_reader.h"

namespace {

void feedReaders(const std::uint8_t* data, std::size_t size) {
    modemframe::DataFrameReader frame;
    modemframe::AckReader ack;
    modemframe::TextMatcher matcher("CONNECT", HayesModem::dialRefusals());
    std::size_t frameStart = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (frame.feed(data[i])) {
            // The frame is the last 28 bytes fed, after the ones slid past.
            const std::size_t fed = i + 1 - frameStart;
            if (fed != frame.skipped().size() + modemframe::DataFrameSize || frame.logPieces().size() != 3)
                __builtin_trap();
            std::uint8_t sum = 0;
            for (std::size_t k = i + 1 - modemframe::DataFrameSize; k <= i; ++k) sum = static_cast<std::uint8_t>(sum + data[k]);
            if (sum != 0) __builtin_trap();
            frame = modemframe::DataFrameReader();
            frameStart = i + 1;
        }
        ack.feed(data[i]);
        matcher.feed(data[i]);
    }
    if (matcher.result() == modemframe::TextMatcher::Result::Matched && !matcher.refusal().empty()) __builtin_trap();
}

void convert(const std::uint8_t* data, std::size_t size) {
    const std::string command(reinterpret_cast<const char*>(data), size);
    modemframe::DataBuffer buffer{};
    buffer.fill(0xA5);
    const auto converted = modemframe::convertCommand(command, buffer);
    // Past the 23 bytes a frame carries the buffer is always zero after a conversion.
    if (converted && buffer[modemframe::DataBytes] != 0) __builtin_trap();
    if (!converted && buffer[0] != 0xA5) __builtin_trap();
    for (const auto& step : modemframe::modemTextSteps(command))
        if (step.pause && step.byte != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    feedReaders(data, size);
    convert(data, size);

    // The first two bytes choose the read: information parts or memory blocks
    // (any block count and offset, also ones the buffer cannot hold).
    ManualClock clock;
    InputPort port(data + 2, size - 2, clock);
    HayesModem modem(port, clock, nullptr, "", "");
    LoggerSetup record;
    if (data[0] & 0x80) {
        const int blocks = data[0] & 0x1F;
        const int offset = data[1];
        modem.ReadMemory(record, 0x03F0, blocks, 0x03F0 + offset, data[1] % 45);
    } else {
        modem.ReadInfoParts(record, data[0] % (HayesModem::InfoParts + 2));
    }
    // Nothing outside the payload of the first 40 lines is ever written.
    for (int line = 0; line < LoggerSetup::LineCount; ++line) {
        for (int byte : {0, 1, 14, 15})
            if (record.byteAt(line, byte) != LoggerSetup().byteAt(line, byte)) __builtin_trap();
    }
    return 0;
}
