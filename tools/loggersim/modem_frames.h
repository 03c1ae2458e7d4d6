#pragma once

#include "ir_frames.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The binary frames the logger speaks behind a modem: request frames from
// the program (start byte 0x0D, kind, two parameters, 23 data bytes for some
// kinds, checksum) and the logger's 28-byte data frames and acknowledgement.
namespace modem {

constexpr std::uint8_t FrameStart = 0x0D;
constexpr std::uint8_t InfoPartKind = 'A';
constexpr std::uint8_t BatchKind = 'B';
constexpr std::uint8_t DataBufferKind = 'C';
constexpr std::uint8_t CommandKind = 0x00;
constexpr std::uint8_t MemoryReadKind = 0xC0;  // + number of blocks
constexpr int DataBytes = 23;
constexpr int BlockBytes = 24;
constexpr int DataFrameSize = 28;

struct RequestFrame {
    std::uint8_t kind = 0;
    std::uint8_t b = 0;
    std::uint8_t c = 0;
    std::array<std::uint8_t, DataBytes> data{};
    ir::Bytes raw;  // every byte as received, checksum included
};

bool carriesData(std::uint8_t kind);

// Collects request frames from a byte stream. Bytes before a start byte are
// dropped; a frame whose checksum does not add up is dropped whole.
class RequestParser {
public:
    std::optional<RequestFrame> push(std::uint8_t byte);

private:
    ir::Bytes bytes_;
};

// Frames as the program writes them (for tests and for symmetry).
ir::Bytes requestFrame(std::uint8_t kind, std::uint8_t b, std::uint8_t c,
                       const std::array<std::uint8_t, DataBytes>& data = {});
// A 28-byte answer: `header` (3 bytes), 24 data bytes, a checksum that makes
// the 8-bit sum of the frame 0.
ir::Bytes dataFrame(const std::array<std::uint8_t, 3>& header,
                    const std::array<std::uint8_t, BlockBytes>& data);
// 0x0D 'e' 0x8E.
ir::Bytes acknowledgement();

} // namespace modem
