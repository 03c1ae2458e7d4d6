#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The binary frames the logger speaks behind a modem, as pure byte-fed code:
// request frames the program writes, and readers for the logger's data frames,
// its acknowledgement and the modem's text answers. Nothing here touches a port.
namespace modemframe {

constexpr std::uint8_t FrameStart = 0x0D;
constexpr std::uint8_t InfoPartKind = 'A';
constexpr std::uint8_t BatchKind = 'B';
constexpr std::uint8_t DataBufferKind = 'C';
constexpr std::uint8_t CommandKind = 0x00;
constexpr std::uint8_t MemoryReadKind = 0xC0;  // + the number of blocks
constexpr std::uint8_t ChannelOperation = 0x10;
constexpr int DataBytes = 23;       // carried by request frames of some kinds
constexpr int BlockBytes = 24;      // data bytes of one answer frame
constexpr int DataFrameSize = 28;   // 3 header bytes, 24 data bytes, checksum
constexpr int DataBufferSize = 28;  // the connection's data buffer
constexpr std::array<std::uint8_t, 3> Acknowledge{FrameStart, 'e', 0x8E};

using DataBuffer = std::array<std::uint8_t, DataBufferSize>;

// Kinds below 0x80 other than 'A' and 'B' carry 23 data bytes.
bool carriesData(std::uint8_t kind);

// 0x0D, a, b, c, the first 23 bytes of `data` when the kind carries data, and
// the checksum that makes the 8-bit sum of the frame 0.
std::vector<std::uint8_t> requestFrame(std::uint8_t a, std::uint8_t b, std::uint8_t c, const DataBuffer& data);

// A text command "C04" op sub data... as a command frame: op and sub are the
// hex values of characters 3-4 and 5-6; the character pairs from character 7
// on go into `data` from its first byte (a last single character is read as a
// one-digit value). Nothing when the command is too short, holds a character
// that is not a hex digit, or has more data than a frame carries.
struct CommandFrame {
    std::uint8_t op = 0;
    std::uint8_t sub = 0;
};
std::optional<CommandFrame> convertCommand(const std::string& command, DataBuffer& data);

// Swaps the bytes of each pair (0 and 1, 2 and 3, ...) of the first `size`
// bytes: the logger keeps memory in 16-bit words and sends them low byte first.
void swapBytePairs(std::uint8_t* bytes, std::size_t size);

// "%02X" per byte.
std::string upperHex(const std::uint8_t* bytes, std::size_t size);

// Finds one 28-byte data frame in a byte stream by its checksum: the last 28
// bytes form a frame when their 8-bit sum is 0, whatever the three header
// bytes are (their content is the logger's own). While the sum is wrong the
// window slides on by one byte, so a lost, extra or spoiled byte costs the
// frame it fell in, and the next whole frame is found again.
class DataFrameReader {
public:
    // Takes one byte; true once the window holds a frame.
    bool feed(std::uint8_t byte);
    bool complete() const { return complete_; }
    // Data byte i (0..23) of the frame.
    std::uint8_t data(int i) const { return window_[static_cast<std::size_t>(HeaderBytes + i)]; }
    // Bytes slid past before the frame (or, without one, before the window).
    const std::vector<std::uint8_t>& skipped() const { return skipped_; }
    // The window as the traffic log shows it: header, data, checksum in "%02X".
    std::vector<std::string> logPieces() const;

    static constexpr int HeaderBytes = 3;

private:
    std::array<std::uint8_t, DataFrameSize> window_{};
    int size_ = 0;
    std::uint8_t sum_ = 0;
    bool complete_ = false;
    std::vector<std::uint8_t> skipped_;
};

// Watches for 0x0D 'e' 0x8E in order; other bytes between them are skipped.
class AckReader {
public:
    // True once the third acknowledge byte came.
    bool feed(std::uint8_t byte);
    bool acknowledged() const { return matched_ == static_cast<int>(Acknowledge.size()); }

private:
    int matched_ = 0;
};

// Compares a modem's answer with an expected text from its first character: a
// byte that differs before any match is dropped, one that differs after a
// partial match fails the expectation. A refusal (such as "BUSY") fails it as
// soon as it has come whole; a partial match broken by the start of a refusal
// ("NO CA" of "NO CARRIER" against "CONNECT") waits for the refusal to end, so
// the answer can be named.
class TextMatcher {
public:
    enum class Result { Pending, Matched, Failed };

    explicit TextMatcher(std::string expected, std::vector<std::string> refusals = {})
        : expected_(std::move(expected)), refusals_(std::move(refusals)) {}
    Result feed(std::uint8_t byte);
    Result result() const { return result_; }
    // A partial match was broken: the expectation can only fail.
    bool broken() const { return broken_; }
    // The refusal that failed the expectation, or empty.
    const std::string& refusal() const { return refusal_; }

private:
    bool refusalComplete();
    bool refusalUnderway() const;

    std::string expected_;
    std::vector<std::string> refusals_;
    std::string recent_;  // the last bytes, as long as the longest refusal
    std::size_t matched_ = 0;
    bool broken_ = false;
    std::string refusal_;
    Result result_ = Result::Pending;
};

// What SendModemText does with a modem string: bytes to write and pauses.
struct ModemTextStep {
    bool pause = false;      // a 500 ms pause ("~")
    std::uint8_t byte = 0;   // the byte to write otherwise
};
// "^x" writes x AND 0x1F ("^M" is a carriage return), "~" pauses, every other
// character is written as it is. A "^" at the very end is written as it is.
std::vector<ModemTextStep> modemTextSteps(const std::string& text);

}  // namespace modemframe
