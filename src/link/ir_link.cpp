/*
 * Sends ASCII commands byte by byte and reads reply lines into the lines of a setup image, logging
 * every exchange to the traffic log as good or failed. ReadReplyLine does the work for the rest:
 * ReadAck reads one line into a scratch record and checks its first byte, and ReadBlock calls it
 * line after line, moving to the next image line only when a line's second byte matches its index.
 */
#include "ir_link.h"

#include "reply_line_reader.h"

IrLink::IrLink(BytePort& port, Clock& clock, TrafficLog* log, const StopSignal& stop)
    : port_(port), clock_(clock), log_(log), stop_(stop) {}

void IrLink::log(const std::string& text, bool good) { logTraffic(log_, text, good ? LineKind::Good : LineKind::Failed); }

bool IrLink::SendText(const std::string& text) {
    bool written = true;
    for (char c : text) {
        if (!port_.WriteByte(static_cast<std::uint8_t>(c))) {
            written = false;
            break;
        }
    }
    // The text is logged whether or not every byte went out, marked failed when a write broke off.
    log(text, written);
    return written;
}

void IrLink::WakeUp() {
    SendText("\r");
    // The second return is sent only when the pause ran its full length; a stop request skips it.
    if (clock_.pause(std::chrono::milliseconds(WakeUpPauseMs), stop_)) SendText("\r");
}

bool IrLink::ReadReplyLine(LoggerSetup& record, int k, bool waitOutStop) {
    ReplyLineReader reader;
    // The deadline moves on after every kept byte, so the limit bounds the wait for the first byte
    // and each gap between bytes, not the whole line.
    std::time_t deadline = clock_.now() + LineTimeoutSeconds;
    while (clock_.now() < deadline && (waitOutStop || !stop_.stopRequested()) && !port_.gone()) {
        std::uint8_t byte = 0;
        if (port_.ReadByte(byte) != BytePort::ReadOk) continue;
        const ReplyLineReader::Step step = reader.feed(byte);
        if (step == ReplyLineReader::Step::Dropped) continue;
        // A kept byte goes to column size - 1 of image line k, so with three bytes kept the third
        // lands in column 2; dropped bytes take no column.
        record.setByte(k, reader.size() - 1, byte);
        if (step == ReplyLineReader::Step::Complete) break;
        deadline = clock_.now() + LineTimeoutSeconds;
    }
    // A line cut short by the time-out is refused even when its bytes
    // happen to sum to 0.
    const bool good = reader.complete() && reader.good();
    log(reader.hexText(), good);
    return good;
}

bool IrLink::ReadAck(bool waitOutStop) {
    LoggerSetup scratch;
    return ReadReplyLine(scratch, 0, waitOutStop) && scratch.byteAt(0, 0) == ReplyLineReader::EndMarker;
}

bool IrLink::ReadBlock(LoggerSetup& record, int expected) {
    int k = 0;
    for (int lines = 0; lines < MaxLinesPerBlock; ++lines) {
        if (!ReadReplyLine(record, k)) return false;
        if (record.byteAt(k, 0) == ReplyLineReader::EndMarker) return k == expected;
        // A line numbered out of order is overwritten by the next one, as k does not move on, yet
        // it still counts toward MaxLinesPerBlock.
        if (record.byteAt(k, 1) == k) {
            // The last image line is kept for the end line.
            if (k + 1 >= LoggerSetup::LineCount) return false;
            ++k;
        }
    }
    return false;
}
