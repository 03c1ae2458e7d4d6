#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hex {

// Pairs of hex digits (either case) to bytes; nothing for an odd count or a
// character that is no hex digit.
std::optional<std::vector<std::uint8_t>> parseBytes(const std::string& digits);

// "%02x" per byte, with `separator` between bytes.
std::string format(const std::vector<std::uint8_t>& bytes, const std::string& separator = "");

int digitValue(char c);

} // namespace hex
