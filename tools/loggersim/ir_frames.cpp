/*
 * Builds the infra-red data lines (marker, line number, payload, checksum) and the two fixed
 * two-byte short lines.
 */
#include "ir_frames.h"

#include <algorithm>

namespace ir {

std::uint8_t checksumFor(const Bytes& bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    // A sum of 0 gives 0; a sum of 0xF0 gives 0x10.
    return static_cast<std::uint8_t>(0x100 - sum);
}

Bytes dataLine(int number, const Payload& payload) {
    Bytes line(DataLineSize - 1);
    line[0] = DataMarker;
    line[1] = static_cast<std::uint8_t>(number);
    std::copy(payload.begin(), payload.end(), line.begin() + 2);
    line.push_back(checksumFor(line));
    return line;
}

Bytes endLine() { return {EndMarker, EndSecond}; }

Bytes refuseLine() { return {RefuseMarker, RefuseSecond}; }

} // namespace ir
