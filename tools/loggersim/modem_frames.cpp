/*
 * Parses and builds the binary frames used behind the modem. A request frame's length follows from
 * its kind byte: four header bytes, then 23 data bytes when carriesData allows, then one checksum
 * byte. RequestParser::push collects bytes from a start byte up to that length and hands the frame
 * out only when its 8-bit sum is zero; the builders append ir::checksumFor so their frames pass
 * the same test.
 */
#include "modem_frames.h"

namespace modem {

namespace {

constexpr std::size_t HeaderSize = 4;  // start, kind, b, c

std::size_t frameSize(std::uint8_t kind) {
    return HeaderSize + (carriesData(kind) ? DataBytes : 0) + 1;
}

std::uint8_t sumOf(const ir::Bytes& bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

} // namespace

bool carriesData(std::uint8_t kind) {
    // Kinds from 0x80 up (memory reads among them) and 'A' and 'B' carry no data, so their frames
    // are five bytes.
    return kind < 0x80 && kind != InfoPartKind && kind != BatchKind;
}

std::optional<RequestFrame> RequestParser::push(std::uint8_t byte) {
    if (bytes_.empty() && byte != FrameStart) return std::nullopt;
    bytes_.push_back(byte);
    // The size is unknown until the kind byte arrives; kind 0x00, for example, then needs 4 + 23 +
    // 1 = 28 bytes.
    if (bytes_.size() < 2 || bytes_.size() < frameSize(bytes_[1])) return std::nullopt;
    ir::Bytes raw;
    // The buffer is emptied before the checksum test, so a bad frame is dropped whole and the next
    // byte must again be a start byte.
    raw.swap(bytes_);
    if (sumOf(raw) != 0) return std::nullopt;
    RequestFrame frame;
    frame.kind = raw[1];
    frame.b = raw[2];
    frame.c = raw[3];
    if (carriesData(frame.kind))
        std::copy(raw.begin() + HeaderSize, raw.begin() + HeaderSize + DataBytes, frame.data.begin());
    frame.raw = std::move(raw);
    return frame;
}

ir::Bytes requestFrame(std::uint8_t kind, std::uint8_t b, std::uint8_t c,
                       const std::array<std::uint8_t, DataBytes>& data) {
    ir::Bytes frame{FrameStart, kind, b, c};
    if (carriesData(kind)) frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(ir::checksumFor(frame));
    return frame;
}

ir::Bytes dataFrame(const std::array<std::uint8_t, 3>& header,
                    const std::array<std::uint8_t, BlockBytes>& data) {
    ir::Bytes frame(header.begin(), header.end());
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(ir::checksumFor(frame));
    return frame;
}

ir::Bytes acknowledgement() { return {FrameStart, 'e', 0x8E}; }

} // namespace modem
