/*
 * Stores bytes one at a time in a 15-byte buffer with a running 8-bit sum and hex trace; a line
 * starts only at a marker byte, and reset must follow each complete line.
 */
#include "reply_line_reader.h"

#include <cstdio>

namespace {
bool isMarker(std::uint8_t byte) {
    return byte == ReplyLineReader::DataMarker || byte == ReplyLineReader::EndMarker ||
           byte == ReplyLineReader::VMarker;
}
}  // namespace

void ReplyLineReader::reset() {
    size_ = 0;
    sum_ = 0;
    complete_ = false;
    hex_.clear();
}

bool ReplyLineReader::isShortLine() const {
    return size_ == 2 && ((bytes_[0] == EndMarker && bytes_[1] == EndSecond) ||
                          (bytes_[0] == VMarker && bytes_[1] == VSecond));
}

ReplyLineReader::Step ReplyLineReader::feed(std::uint8_t byte) {
    if (complete_) return Step::Dropped;
    if (size_ == 0 && !isMarker(byte)) return Step::Dropped;
    bytes_[static_cast<std::size_t>(size_)] = byte;
    ++size_;
    sum_ = static_cast<std::uint8_t>(sum_ + byte);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    hex_ += hex;
    // Completing at size 15 makes later bytes Dropped, which keeps size_ inside the buffer; an 'e'
    // line whose second byte is not 0x9B runs on to 15.
    complete_ = isShortLine() || size_ == DataLineSize;
    return complete_ ? Step::Complete : Step::Accepted;
}
