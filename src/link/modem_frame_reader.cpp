/*
 * Builds the logger's checksummed request frames, turns text commands into an op, a sub and data
 * bytes, and reads the logger's and the modem's answers one byte at a time. DataFrameReader keeps
 * a sliding 28-byte window with a running 8-bit sum. AckReader counts the acknowledge bytes
 * matched so far. TextMatcher follows the expected text while keeping a tail of recent bytes to
 * check against the refusals. Each reader holds its result once complete, acknowledged or no
 * longer Pending, and ignores later bytes, so every new expectation needs a fresh reader.
 */
#include "modem_frame_reader.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace modemframe {

namespace {

constexpr std::uint8_t HighKindLimit = 0x80;
constexpr char ControlPrefix = '^';
constexpr char PauseMark = '~';
constexpr std::uint8_t ControlMask = 0x1F;
// Characters 0..2 are "C04", 3..4 the operation, 5..6 its first payload byte.
constexpr std::size_t OperationAt = 3;
constexpr std::size_t SubAt = 5;
constexpr std::size_t DataAt = 7;

// Both letter cases are accepted; any other character gives -1, which every caller treats as a
// rejected command.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of the hex digits of text[at, at + count); -1 when one is not a digit.
int hexAt(const std::string& text, std::size_t at, std::size_t count) {
    // There is no bounds check: convertCommand first checks the length and caps each count, so at
    // + count never passes the end of the text.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

bool carriesData(std::uint8_t kind) {
    // 'A' and 'B' fall below 0x80 but carry nothing. Memory reads (0xC0 plus a block count) are at
    // or above 0x80 and carry nothing either. CommandKind 0x00 and 'C' carry data.
    return kind < HighKindLimit && kind != InfoPartKind && kind != BatchKind;
}

std::vector<std::uint8_t> requestFrame(std::uint8_t a, std::uint8_t b, std::uint8_t c, const DataBuffer& data) {
    std::vector<std::uint8_t> frame;
    // The longest frame is 4 header bytes, 23 data bytes and 1 checksum byte, 28 in all.
    frame.reserve(4 + DataBytes + 1);
    for (std::uint8_t byte : {FrameStart, a, b, c}) frame.push_back(byte);
    if (carriesData(a))
        for (int i = 0; i < DataBytes; ++i) frame.push_back(data[static_cast<std::size_t>(i)]);
    std::uint8_t sum = 0;
    for (std::uint8_t byte : frame) sum = static_cast<std::uint8_t>(sum + byte);
    // If the bytes sum to 0x2F, the checksum is 0xD1 and the frame sums to 0x100, which is 0 in 8
    // bits. A sum of 0 gives 0x100, which the cast turns into 0.
    frame.push_back(static_cast<std::uint8_t>(0x100 - sum));
    return frame;
}

std::optional<CommandFrame> convertCommand(const std::string& command, DataBuffer& data) {
    // Seven characters are needed for "C04", the op and the sub, so "C041" is rejected.
    if (command.size() < DataAt) return std::nullopt;
    const std::size_t dataChars = command.size() - DataAt;
    // Rounding up counts a last single character as a whole byte: 46 data characters make 23 bytes
    // and pass, while 47 would need 24 and are rejected.
    if ((dataChars + 1) / 2 > static_cast<std::size_t>(DataBytes)) return std::nullopt;
    const int op = hexAt(command, OperationAt, 2);
    const int sub = hexAt(command, SubAt, 2);
    if (op < 0 || sub < 0) return std::nullopt;
    // The bytes are converted into a zeroed local buffer, so `data` changes only when the whole
    // command is valid, and bytes past the converted ones are 0.
    DataBuffer converted{};
    for (std::size_t i = 0; i < dataChars; i += 2) {
        // An odd last character is read alone: a trailing "5" becomes 0x05, not 0x50.
        const int value = hexAt(command, DataAt + i, std::min<std::size_t>(2, dataChars - i));
        if (value < 0) return std::nullopt;
        converted[i / 2] = static_cast<std::uint8_t>(value);
    }
    data = converted;
    return CommandFrame{static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(sub)};
}

void swapBytePairs(std::uint8_t* bytes, std::size_t size) {
    // With an odd size, the last byte stays where it is.
    for (std::size_t i = 0; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

std::string upperHex(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

bool DataFrameReader::feed(std::uint8_t byte) {
    if (complete_) return true;
    if (size_ == DataFrameSize) {
        // The sum was wrong: the oldest byte cannot start a frame.
        skipped_.push_back(window_[0]);
        // Subtracting the dropped byte keeps sum_ equal to the sum of the bytes left in the
        // window, without adding them up again.
        sum_ = static_cast<std::uint8_t>(sum_ - window_[0]);
        std::copy(window_.begin() + 1, window_.end(), window_.begin());
        --size_;
    }
    window_[static_cast<std::size_t>(size_++)] = byte;
    sum_ = static_cast<std::uint8_t>(sum_ + byte);
    // A frame needs both a full window and a zero sum. A full window with a wrong sum slides on at
    // the next byte.
    complete_ = size_ == DataFrameSize && sum_ == 0;
    return complete_;
}

std::vector<std::string> DataFrameReader::logPieces() const {
    // This also works on a partial window. A full frame gives 56 hex characters: 6 for the header,
    // 48 for the data and 2 for the checksum. Fewer than 4 bytes give the header piece alone.
    const std::string hex = upperHex(window_.data(), static_cast<std::size_t>(size_));
    constexpr std::size_t HeaderChars = 2 * DataFrameReader::HeaderBytes;
    constexpr std::size_t DataChars = 2 * BlockBytes;
    std::vector<std::string> pieces{hex.substr(0, HeaderChars)};
    if (hex.size() > HeaderChars) pieces.push_back(hex.substr(HeaderChars, DataChars));
    if (hex.size() > HeaderChars + DataChars) pieces.push_back(hex.substr(HeaderChars + DataChars));
    return pieces;
}

bool AckReader::feed(std::uint8_t byte) {
    if (acknowledged()) return true;
    // A wrong byte never resets the count: 0x0D 0x0D 'e' 0x8E still acknowledges, because the
    // second 0x0D is skipped while 'e' is awaited.
    if (byte == Acknowledge[static_cast<std::size_t>(matched_)]) ++matched_;
    return acknowledged();
}

TextMatcher::Result TextMatcher::feed(std::uint8_t byte) {
    if (result_ != Result::Pending) return result_;
    recent_ += static_cast<char>(byte);
    std::size_t longest = 0;
    for (const std::string& refusal : refusals_) longest = std::max(longest, refusal.size());
    // With no refusals the longest is 0, and recent_ is emptied after every byte.
    if (recent_.size() > longest) recent_.erase(0, recent_.size() - longest);
    // A complete refusal is tested before the expected text, so it fails the expectation even in
    // the middle of a match.
    if (refusalComplete()) return result_ = Result::Failed;
    if (!broken_ && matched_ < expected_.size() && static_cast<char>(byte) == expected_[matched_]) {
        if (++matched_ == expected_.size()) result_ = Result::Matched;
        return result_;
    }
    // Against "CONNECT", the bytes "NO CA" drop N, O and the space, match 'C', and then break on
    // 'A'. Because "NO CA" begins "NO CARRIER", the result stays Pending until "RRIER" completes
    // the refusal and fails it by name.
    if (matched_ > 0) broken_ = true;
    if (broken_ && !refusalUnderway()) result_ = Result::Failed;
    return result_;
}

bool TextMatcher::refusalComplete() {
    for (const std::string& refusal : refusals_) {
        // The refusal must end exactly at the newest byte. The first refusal in table order that
        // fits is the one kept.
        if (recent_.size() >= refusal.size() && recent_.compare(recent_.size() - refusal.size(), refusal.size(), refusal) == 0) {
            refusal_ = refusal;
            return true;
        }
    }
    return false;
}

// True when the last bytes received are the beginning of a refusal.
bool TextMatcher::refusalUnderway() const {
    for (const std::string& refusal : refusals_) {
        // Every prefix length that fits is tried, from the longest down.
        for (std::size_t n = std::min(refusal.size(), recent_.size()); n > 0; --n) {
            if (recent_.compare(recent_.size() - n, n, refusal, 0, n) == 0) return true;
        }
    }
    return false;
}

std::vector<ModemTextStep> modemTextSteps(const std::string& text) {
    std::vector<ModemTextStep> steps;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == PauseMark) {
            steps.push_back({true, 0});
        } else if (c == ControlPrefix && i + 1 < text.size()) {
            // '^' takes the next character: 'M' (0x4D) AND 0x1F gives 0x0D. A '^' in the last
            // place fails the test above and is written as it is.
            steps.push_back({false, static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[++i]) & ControlMask)});
        } else {
            steps.push_back({false, static_cast<std::uint8_t>(c)});
        }
    }
    return steps;
}

}  // namespace modemframe
