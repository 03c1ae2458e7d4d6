/*
 * Drives a Hayes modem and the logger behind it over a `BytePort`. Modem text goes out byte by
 * byte with pacing, and replies are matched by `TextMatcher` within a few seconds. Logger requests
 * are frames from `requestFrame`: `SendFrameAcked` resends them until `AckReader` sees an
 * acknowledgement, and the frame readers collect replies through `DataFrameReader`, retrying up to
 * `Attempts` times. Every exchange goes to the traffic log, which may be null, and `ended()` (a
 * stop or a gone port) cuts waits short.
 */
#include "hayes_modem.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Indexed by part number, so a part must lie in 0..InfoParts-1.
constexpr int InfoPartFirstLines[HayesModem::InfoParts] = {0, 2, 4, 6, 10, 12, 14, 8};
// Each image line carries its 12 payload bytes at positions 2..13, so a data block spans whole
// lines.
constexpr int PayloadStart = 2;
constexpr int PayloadBytes = 12;
constexpr char DidNotWork[] = "DID NOT WORK";
constexpr char DialCharacters[] = "#,+PTWptw";

}  // namespace

// `strings_` follows the `ModemString` enum order, which is how `modemString(index)` finds each
// text.
HayesModem::HayesModem(BytePort& port, Clock& clock, TrafficLog* log, std::string number,
                       std::string preCallNumber, const StopSignal& stop)
    : port_(port),
      clock_(clock),
      log_(log),
      stop_(stop),
      strings_{"HAYES Modem", "~~~+++~~~^MATZH0^M", "OK",      "ATX0E0S0=1^M",      "OK",
               "ATDT",        "^M",                 "CONNECT", "NO CARRIER", "~~~+++~~~^MATZHO^M"},
      number_(std::move(number)),
      preCallNumber_(std::move(preCallNumber)) {}

bool HayesModem::validDialString(const std::string& text) {
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        // `strchr` also finds the terminating NUL, so a `'\0'` in the text must be rejected on its
        // own or it would count as a dial character.
        if (!digit && (c == '\0' || std::strchr(DialCharacters, c) == nullptr)) return false;
    }
    return true;
}

int HayesModem::infoPartFirstLine(int part) { return InfoPartFirstLines[part]; }

void HayesModem::configure(bool listen, int preCallForm) {
    listen_ = listen;
    preCallForm_ = preCallForm;
    port_.SetBaud(ModemBaudRate);
}

void HayesModem::log(const std::string& text, LineKind kind) { logTraffic(log_, text, kind); }

const std::vector<std::string>& HayesModem::dialRefusals() {
    static const std::vector<std::string> refusals{"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"};
    return refusals;
}

bool HayesModem::SendModemText(const std::string& text) {
    bool written = true;
    // A pause step sleeps `TildePauseMs`; each written byte is followed by `TextPacingMs`. The
    // first failed write ends the text, and the whole text is then logged as failed.
    for (const modemframe::ModemTextStep& step : modemframe::modemTextSteps(text)) {
        if (step.pause) {
            clock_.sleepFor(std::chrono::milliseconds(TildePauseMs));
            continue;
        }
        if (!port_.WriteByte(step.byte)) {
            written = false;
            break;
        }
        clock_.sleepFor(std::chrono::milliseconds(TextPacingMs));
    }
    log(text, written ? LineKind::Good : LineKind::Failed);
    return written;
}

int HayesModem::ExpectText(const std::string& text, int matchCode, int failCode,
                           const std::vector<std::string>& refusals) {
    modemframe::TextMatcher matcher(text, refusals);
    std::string received;
    // `now` has one-second steps, so a call at second 10.9 gets deadline 13 and waits about 2.1 s;
    // the wait lasts between 2 and 3 s of real time.
    const std::time_t deadline = clock_.now() + ExpectSeconds;
    while (matcher.result() == modemframe::TextMatcher::Result::Pending && clock_.now() < deadline &&
           !stopRequested()) {
        std::uint8_t byte = 0;
        // A failed read is usually the port's read time-out; the loop just checks the deadline and
        // the stop again.
        if (port_.ReadByte(byte) != BytePort::ReadOk) continue;
        received += static_cast<char>(byte);
        matcher.feed(byte);
    }
    const auto result = matcher.result();
    log(received, result == modemframe::TextMatcher::Result::Matched ? LineKind::Matched : LineKind::Failed);
    switch (result) {
        case modemframe::TextMatcher::Result::Matched: return matchCode;
        case modemframe::TextMatcher::Result::Failed: return failCode;
        case modemframe::TextMatcher::Result::Pending: break;
    }
    // Still pending means time-out or stop; a partial match already broken by then counts as a
    // failure rather than a time-out.
    return matcher.broken() ? failCode : TimedOut;
}

void HayesModem::SendFrame(std::uint8_t a, std::uint8_t b, std::uint8_t c, const modemframe::DataBuffer& data) {
    const std::vector<std::uint8_t> frame = modemframe::requestFrame(a, b, c, data);
    bool written = true;
    for (std::uint8_t byte : frame) {
        if (!port_.WriteByte(byte)) {
            written = false;
            break;
        }
    }
    log(modemframe::upperHex(frame.data(), frame.size()), written ? LineKind::Good : LineKind::Failed);
}

bool HayesModem::SendFrameAcked(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                const modemframe::DataBuffer& data) {
    // When no acknowledgement ever comes, each attempt runs out its 2 to 3 s ack wait, so this 20
    // s cap ends the loop after roughly seven to ten attempts, before `Attempts` is reached.
    const std::time_t overall = clock_.now() + AckOverallSeconds;
    // A line that is gone answers nothing: no attempt waits for it.
    for (int attempt = 0; attempt < Attempts && clock_.now() < overall && !ended();
         ++attempt) {
        SendFrame(a, b, c, data);
        modemframe::AckReader ack;
        std::vector<std::uint8_t> received;
        const std::time_t deadline = clock_.now() + AckSeconds;
        // A frame on the wire is answered before a stop is obeyed, so that
        // whether the logger took it is known.
        while (!ack.acknowledged() && clock_.now() < deadline && !port_.gone()) {
            std::uint8_t byte = 0;
            if (port_.ReadByte(byte) != BytePort::ReadOk) continue;
            received.push_back(byte);
            ack.feed(byte);
        }
        // Each attempt's reply bytes are logged separately, including noise that held no
        // acknowledgement.
        log(modemframe::upperHex(received.data(), received.size()),
            ack.acknowledged() ? LineKind::Matched : LineKind::Failed);
        if (ack.acknowledged()) return true;
    }
    return false;
}

bool HayesModem::readDataFrame(modemframe::DataFrameReader& reader) {
    // The first byte may take `FrameStartSeconds`; once bytes flow, each later byte must follow
    // within `FrameByteSeconds`, since the deadline is reset after every byte.
    std::time_t deadline = clock_.now() + FrameStartSeconds;
    while (!reader.complete()) {
        // A stop or gone line returns without the failure logging that a time-out produces.
        if (ended()) return false;
        if (clock_.now() >= deadline) {
            log(modemframe::upperHex(reader.skipped().data(), reader.skipped().size()), LineKind::Failed);
            for (const std::string& piece : reader.logPieces()) log(piece, LineKind::Failed);
            log(DidNotWork, LineKind::Failed);
            return false;
        }
        std::uint8_t byte = 0;
        if (port_.ReadByte(byte) != BytePort::ReadOk) continue;
        reader.feed(byte);
        deadline = clock_.now() + FrameByteSeconds;
    }
    // Bytes that made no frame (noise, or a spoiled frame) are shown apart.
    log(modemframe::upperHex(reader.skipped().data(), reader.skipped().size()), LineKind::Failed);
    for (const std::string& piece : reader.logPieces()) log(piece, LineKind::Matched);
    return true;
}

bool HayesModem::ReadDataFrames(std::uint8_t* buffer, std::size_t capacity, int n) {
    std::size_t filled = 0;
    for (int frame = 0; frame < n; ++frame) {
        modemframe::DataFrameReader reader;
        if (!readDataFrame(reader)) return false;
        // Bytes before the first frame are noise; between frames they mean a
        // frame was spoiled or lost, and what follows would land in its place.
        if (frame > 0 && !reader.skipped().empty()) return false;
        // Each frame adds `BlockBytes` bytes; bytes beyond `capacity` are dropped and the read
        // still succeeds.
        for (int i = 0; i < modemframe::BlockBytes && filled < capacity; ++i) buffer[filled++] = reader.data(i);
    }
    return true;
}

bool HayesModem::ReadInfoParts(LoggerSetup& record, int n) {
    for (int part = 0; part < n && part < InfoParts; ++part) {
        bool read = false;
        // A failed frame is requested again; the first good frame ends the retries for that part.
        for (int attempt = 0; attempt < Attempts && !read && !ended(); ++attempt) {
            SendFrame(modemframe::InfoPartKind, 0, static_cast<std::uint8_t>(part));
            modemframe::DataFrameReader reader;
            read = readDataFrame(reader);
            // Only a whole, good frame reaches the record.
            if (!read) continue;
            const int line = infoPartFirstLine(part);
            for (int i = 0; i < modemframe::BlockBytes; ++i)
                record.setByte(line + i / PayloadBytes, PayloadStart + i % PayloadBytes, reader.data(i));
        }
        if (!read) return false;
    }
    return true;
}

bool HayesModem::ReadMemory(LoggerSetup& scratch, int start, int blocks, int wanted, int lines) {
    const int block = start / modemframe::BlockBytes;
    const int offset = wanted - start;
    const int readBytes = blocks * modemframe::BlockBytes;
    // The request must fit the read buffer and the frame's kind byte, and the
    // wanted lines must lie inside what is read.
    if (blocks < 1 || blocks > MaxMemoryBlocks || start < 0 || offset < 0 || lines < 0 ||
        offset + lines * PayloadBytes > readBytes || lines > LoggerSetup::LineCount)
        return false;
    // `blocks` is at most `MaxMemoryBlocks`, so the read never outgrows this buffer.
    std::array<std::uint8_t, MemoryBufferSize> buffer{};
    bool read = false;
    for (int attempt = 0; attempt < Attempts && !read && !port_.gone(); ++attempt) {
        // The pause comes before every attempt, the first included; a stop during it fails the
        // read at once.
        if (!clock_.pause(std::chrono::milliseconds(MemoryRetryPauseMs), stop_)) return false;
        // The block count rides in the kind byte, and the block number is split high byte then low
        // byte, so block 300 goes out as 1 and 44.
        SendFrame(static_cast<std::uint8_t>(modemframe::MemoryReadKind + blocks),
                  static_cast<std::uint8_t>(block / 256), static_cast<std::uint8_t>(block % 256));
        read = ReadDataFrames(buffer.data(), buffer.size(), blocks);
    }
    if (!read) return false;
    // Every word of the read comes low byte first, not only the first ten blocks.
    modemframe::swapBytePairs(buffer.data(), static_cast<std::size_t>(readBytes));
    // Only the wanted lines are copied; the rest of the read buffer is discarded.
    for (int j = 0; j < lines; ++j)
        for (int i = 0; i < PayloadBytes; ++i)
            scratch.setByte(j, PayloadStart + i, buffer[static_cast<std::size_t>(offset + PayloadBytes * j + i)]);
    return true;
}
