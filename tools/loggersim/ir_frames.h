#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The byte lines a logger sends on the infra-red head: numbered data lines of
// 15 bytes closed by a checksum, and two-byte short lines.
namespace ir {

using Bytes = std::vector<std::uint8_t>;
using Payload = std::array<std::uint8_t, 12>;

constexpr std::uint8_t DataMarker = 0x04;
constexpr std::uint8_t EndMarker = 'e';
constexpr std::uint8_t EndSecond = 0x9B;
constexpr std::uint8_t RefuseMarker = 'v';
constexpr std::uint8_t RefuseSecond = 0x8A;
constexpr int DataLineSize = 15;

// The byte that makes the 8-bit sum of `bytes` plus itself zero.
std::uint8_t checksumFor(const Bytes& bytes);

Bytes dataLine(int number, const Payload& payload);
// 'e' 0x9B: closes a block and acknowledges a command.
Bytes endLine();
// 'v' 0x8A: a complete line that is no acknowledgement; sent for a refused command.
Bytes refuseLine();

} // namespace ir
