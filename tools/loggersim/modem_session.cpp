/*
 * Simulates the modem, or the fixed line, in front of the logger as a state machine with three
 * modes. receive hands each byte to the handler for mode_. In Command it echoes and gathers AT
 * lines for runCommandLine. In FixedLineCall it waits for the program's handshake. In Online it
 * watches for a guarded "+++" escape and feeds every other byte through the RequestParser to
 * answerFrame, which asks the logger for setup parts, command results or memory blocks. tick ends
 * a completed escape and sends the ".." greeting until the program's first byte. Faults from the
 * shared FaultPlan are taken wherever a reply is formed.
 */
#include "modem_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace {

// The lines a part of the setup comes from: part i carries lines T(i), T(i)+1.
constexpr int InfoPartFirstLine[] = {0, 2, 4, 6, 10, 12, 14, 8};
constexpr int InfoParts = 8;
constexpr std::uint8_t DataFrameMarker = 'd';
// 0xC0 plus a block count fits in a byte only up to 63 (0xFF).
constexpr std::size_t MemoryReadLimit = 63;

// Upper-case pairs with no separator, for the frame log: bytes 0x0D, 0x41 give "0D41".
std::string upperHex(const ir::Bytes& bytes) {
    std::string text;
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Reads the number after a command letter; absent means 0.
int numberAt(const std::string& s, std::size_t& i) {
    // Stops at the first non-digit and leaves i there: with i just after 'E', "E1" gives 1 and a
    // bare "E" gives 0.
    int value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) value = value * 10 + (s[i++] - '0');
    return value;
}

} // namespace

ModemSession::ModemSession(Form form, SimLogger& logger, FaultPlan& faults, CommandSink onCommand,
                           std::optional<std::array<std::uint8_t, 3>> frameHeader,
                           std::chrono::milliseconds guardTime)
    : form_(form), logger_(logger), faults_(faults), onCommand_(std::move(onCommand)), frameHeader_(frameHeader),
      guardTime_(guardTime), mode_(form == Form::Modem ? Mode::Command : Mode::FixedLineCall) {}

Output ModemSession::result(const std::string& text, int delayMs) {
    // Each result is framed by CR LF on both sides: "OK" becomes "\r\nOK\r\n".
    const std::string framed = "\r\n" + text + "\r\n";
    return {delayMs, ir::Bytes(framed.begin(), framed.end())};
}

std::vector<Output> ModemSession::receive(const std::uint8_t* data, std::size_t size,
                                          const Moment& now) {
    std::vector<Output> out;
    for (std::size_t i = 0; i < size; ++i) {
        // A byte read after the closing guard time came after the escape,
        // however late the last tick was.
        if (mode_ == Mode::Online) escapeEnded(now, out);
        switch (mode_) {
        case Mode::Command: commandByte(data[i], now, out); break;
        case Mode::Online: onlineByte(data[i], now, out); break;
        case Mode::FixedLineCall: fixedLineByte(data[i], out); break;
        }
        // Recorded after the byte is handled, so onlineByte measures the quiet before a '+'
        // against the previous byte, not this one.
        if (mode_ == Mode::Online) lastByte_ = now.steady;
    }
    return out;
}

bool ModemSession::escapeEnded(const Moment& now, std::vector<Output>& out) {
    // Needs all three pluses and a full guard time since the last of them: with the real 1000 ms
    // guard, pluses ending at 0.2 s close the escape at 1.2 s or later.
    if (pluses_ != 3 || now.steady - lastPlus_ < guardTime_) return false;
    pluses_ = 0;
    mode_ = Mode::Command;
    if (onCommand_) onCommand_("+++");
    // connected_ stays true, so ATO can return to the call.
    out.push_back(result("OK"));
    return true;
}

std::vector<Output> ModemSession::tick(const Moment& now) {
    std::vector<Output> out;
    // A finished escape is the only thing done in that tick; no greeting goes out with it.
    if (mode_ != Mode::Online || escapeEnded(now, out)) return out;
    if (greeting_ && now.steady >= nextGreeting_) {
        nextGreeting_ = now.steady + GreetingInterval;
        out.push_back({0, {'.', '.'}});
    }
    return out;
}

void ModemSession::commandByte(std::uint8_t byte, const Moment& now, std::vector<Output>& out) {
    // Every byte is echoed, CR and LF included, before any line handling.
    if (echo_) out.push_back({0, {byte}});
    if (byte == '\n') return;
    if (byte != '\r') {
        if (line_.size() < MaxLineLength) line_ += static_cast<char>(byte);
        else overlong_ = true;
        return;
    }
    std::string line;
    line.swap(line_);
    // An overlong line is discarded whole, without being logged.
    if (std::exchange(overlong_, false) || line.empty()) return;
    if (onCommand_) onCommand_(line);
    // The line is logged but not acted on, as if no modem were there.
    if (faults_.take(FaultPlan::Fault::Silent)) return;
    runCommandLine(line, now, out);
}

void ModemSession::runCommandLine(const std::string& line, const Moment& now,
                                  std::vector<Output>& out) {
    // Matching uses an upper-cased copy. dial takes its number from the original line at the same
    // offset, which upper-casing leaves unchanged.
    const std::string text = upper(line);
    // Only "AT" lines are commands; anything else (a "+++" typed while not
    // in a call, line noise) is ignored as a modem ignores it.
    if (text.size() < 2 || text.compare(0, 2, "AT") != 0) return;
    std::size_t i = 2;
    // Reads command letters with their numbers in turn: "ATE0S0=1" turns echo off, reads S0=1 and
    // ends with OK.
    while (i < text.size()) {
        const char c = text[i++];
        switch (c) {
        case ' ': break;
        case 'E': echo_ = numberAt(text, i) != 0; break;
        // These arguments are read and dropped; the settings have no effect.
        case 'X': case 'V': case 'Q': case 'M': case 'L': numberAt(text, i); break;
        // '&' takes the next character, whatever it is, and then its number, as in "&F0".
        case '&': if (i < text.size()) ++i; numberAt(text, i); break;
        case 'S':
            numberAt(text, i);
            // A query "Sn?" is accepted; the only answer is the final OK.
            if (i < text.size() && text[i] == '?') { ++i; break; }
            if (i >= text.size() || text[i] != '=') { out.push_back(result("ERROR")); return; }
            ++i;
            numberAt(text, i);
            break;
        case 'Z':
            // A reset ends the call and restores echo; the rest of the line is not read.
            hangUp();
            echo_ = true;
            out.push_back(result("OK"));
            return;
        // H hangs up and the rest of the line still runs.
        case 'H': numberAt(text, i); hangUp(); break;
        case 'O':
            // Back online without a new greeting: greeting_ was cleared by the '+' bytes of the
            // escape.
            if (!connected_) { out.push_back(result("NO CARRIER")); return; }
            mode_ = Mode::Online;
            lastByte_ = now.steady;
            out.push_back(result("CONNECT 19200"));
            return;
        // ATA never finds a caller.
        case 'A': out.push_back(result("NO CARRIER", DialDelayMs)); return;
        // Everything after D is the dial string, so no command after it on the line runs.
        case 'D': dial(line.substr(i), now, out); return;
        default: out.push_back(result("ERROR")); return;
        }
    }
    out.push_back(result("OK"));
}

void ModemSession::dial(const std::string& number, const Moment& now, std::vector<Output>& out) {
    // A dial string ending in ';' is a voice call: the modem stays in command mode.
    if (!number.empty() && number.back() == ';') {
        out.push_back(result("OK", DialDelayMs));
        return;
    }
    // Dial faults are checked as NoAnswer, Busy, NoCarrier; the first one set decides the result,
    // and the later ones keep their occasions.
    if (faults_.take(FaultPlan::Fault::NoAnswer)) return;
    if (faults_.take(FaultPlan::Fault::Busy)) {
        out.push_back(result("BUSY", DialDelayMs));
        return;
    }
    if (faults_.take(FaultPlan::Fault::NoCarrier)) {
        out.push_back(result("NO CARRIER", DialDelayMs));
        return;
    }
    out.push_back(result("CONNECT 19200", DialDelayMs));
    goOnline(now);
    // The first ".." waits DialDelayMs, the same extra delay that the CONNECT result carries.
    nextGreeting_ = now.steady + std::chrono::milliseconds(DialDelayMs);
}

void ModemSession::goOnline(const Moment& now) {
    mode_ = Mode::Online;
    connected_ = true;
    greeting_ = true;
    nextGreeting_ = now.steady;
    lastByte_ = now.steady;
    pluses_ = 0;
    // A fresh parser keeps a partial frame from an earlier call out of the new one.
    parser_ = {};
}

void ModemSession::hangUp() {
    connected_ = false;
    greeting_ = false;
    // A fixed line has no command mode, so its mode is left as it is.
    if (form_ == Form::Modem) mode_ = Mode::Command;
}

void ModemSession::onlineByte(std::uint8_t byte, const Moment& now, std::vector<Output>& out) {
    greeting_ = false;
    // Only the modem form looks for an escape; on a fixed line '+' is plain data.
    if (form_ == Form::Modem && byte == '+') {
        // A first '+' counts only after a guard time of silence, and the second and third must
        // each follow within the guard time of the one before. A fourth '+' fails both tests, so
        // the three held pluses and the fourth all go to the frame parser.
        const bool quietBefore = now.steady - lastByte_ >= guardTime_;
        const bool continues = pluses_ > 0 && pluses_ < 3 && now.steady - lastPlus_ < guardTime_;
        if ((pluses_ == 0 && quietBefore) || continues) {
            ++pluses_;
            lastPlus_ = now.steady;
            return;
        }
    }
    // Not an escape after all: the held '+' bytes were data.
    for (; pluses_ > 0; --pluses_) feedFrame('+', now, out);
    feedFrame(byte, now, out);
}

void ModemSession::feedFrame(std::uint8_t byte, const Moment& now, std::vector<Output>& out) {
    if (const auto frame = parser_.push(byte)) answerFrame(*frame, now, out);
}

void ModemSession::answerFrame(const modem::RequestFrame& frame, const Moment& now,
                               std::vector<Output>& out) {
    // Every frame whose checksum adds up is logged before any fault can act on it.
    if (onCommand_) onCommand_("frame " + upperHex(frame.raw));
    // DropLine is taken before Silent, so a dropped call does not use up a Silent occasion.
    if (form_ == Form::Modem && faults_.take(FaultPlan::Fault::DropLine)) {
        hangUp();
        out.push_back(result("NO CARRIER"));
        return;
    }
    if (faults_.take(FaultPlan::Fault::Silent)) return;
    ir::Bytes answer;
    if (frame.kind == modem::InfoPartKind) {
        answer = infoPart(frame.c, now);
    } else if (frame.kind == modem::BatchKind) {
        answer = acknowledge();
    } else if (frame.kind == modem::CommandKind) {
        // The frame's second parameter is the first payload byte of the text command.
        std::vector<std::uint8_t> payload(1 + modem::DataBytes);
        // frame.b is passed separately as the first argument of applyCommand; an acknowledgement
        // goes out only when that call returns true.
        payload[0] = frame.c;
        std::copy(frame.data.begin(), frame.data.end(), payload.begin() + 1);
        if (logger_.applyCommand(frame.b, payload, true, now.wall)) answer = acknowledge();
    } else if (frame.kind > modem::MemoryReadKind) {
        // Kinds 0xC1 to 0xFF read (kind - 0xC0) blocks from block b * 256 + c: kind 0xC3 with b =
        // 0 and c = 10 reads 3 blocks from byte address 240. Any kind not matched above gets no
        // answer.
        answer = memoryBlocks(frame.kind - modem::MemoryReadKind, frame.b * 256 + frame.c);
    }
    if (!answer.empty()) out.push_back({0, std::move(answer)});
}

std::array<std::uint8_t, 3> ModemSession::headerOf(int frameNumber) const {
    // A configured header replaces all three bytes, so the frames then carry no frame number.
    if (frameHeader_) return *frameHeader_;
    return {modem::FrameStart, DataFrameMarker, static_cast<std::uint8_t>(frameNumber)};
}

ir::Bytes ModemSession::acknowledge() {
    return faults_.take(FaultPlan::Fault::NoAck) ? ir::Bytes{} : modem::acknowledgement();
}

ir::Bytes ModemSession::infoPart(int part, const Moment& now) {
    // The part number comes from frame.c; any part outside 0 to 7 gets no answer.
    if (part < 0 || part >= InfoParts) return {};
    const auto lines = logger_.setupLines(now.wall);
    std::array<std::uint8_t, modem::BlockBytes> data{};
    const int first = InfoPartFirstLine[part];
    std::copy(lines[first].begin(), lines[first].end(), data.begin());
    std::copy(lines[first + 1].begin(), lines[first + 1].end(), data.begin() + 12);
    ir::Bytes frame = modem::dataFrame(headerOf(part), data);
    // Both faults may apply to one frame; StopMidBlock cuts the 28-byte frame to 14 bytes.
    if (faults_.take(FaultPlan::Fault::BadChecksum)) ++frame.back();
    if (faults_.take(FaultPlan::Fault::StopMidBlock)) frame.resize(frame.size() / 2);
    return frame;
}

// The logger keeps its memory in 16-bit words and sends each word low byte
// first, so every pair of bytes goes out swapped.
ir::Bytes ModemSession::memoryBlocks(int blocks, int firstBlock) {
    // Rejects counts outside 1 to 63 and reads that run past MemorySize: 2 blocks from block 5
    // cover bytes 120 to 167.
    const int firstAddress = firstBlock * modem::BlockBytes;
    if (blocks < 1 || static_cast<std::size_t>(blocks) > MemoryReadLimit ||
        firstAddress + blocks * modem::BlockBytes > SimLogger::MemorySize)
        return {};
    const bool stop = faults_.take(FaultPlan::Fault::StopMidBlock);
    const bool spoil = faults_.take(FaultPlan::Fault::BadChecksum);
    // StopMidBlock sends half the blocks, rounded down, so a one-block read sends nothing.
    const int sent = stop ? blocks / 2 : blocks;
    ir::Bytes out;
    for (int j = 0; j < sent; ++j) {
        std::array<std::uint8_t, modem::BlockBytes> data{};
        const int base = firstAddress + j * modem::BlockBytes;
        for (int k = 0; k < modem::BlockBytes; k += 2) {
            // Memory bytes 0 and 1 go out as data[0] = byte 1 and data[1] = byte 0.
            data[k] = logger_.memoryAt(base + k + 1);
            data[k + 1] = logger_.memoryAt(base + k);
        }
        // Frames are numbered from 0 within this reply, not by memory block.
        ir::Bytes frame = modem::dataFrame(headerOf(j), data);
        // The spoiled frame is the middle one sent: frame 2 of 4.
        if (spoil && j == sent / 2) ++frame.back();
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// There is no echo here, and a line past MaxLineLength keeps its first 256 characters without
// being discarded.
void ModemSession::fixedLineByte(std::uint8_t byte, std::vector<Output>& out) {
    if (byte == '\n') return;
    if (byte != '\r') {
        if (line_.size() < MaxLineLength) line_ += static_cast<char>(byte);
        return;
    }
    std::string line;
    line.swap(line_);
    if (line.empty()) return;
    if (onCommand_) onCommand_(line);
    if (faults_.take(FaultPlan::Fault::Silent)) return;
    // The program greets with "UUUU" and answers our "A" with "1" (go ahead)
    // or "0"; a "." then starts the session in frames.
    if (line.find('U') != std::string::npos || line == "0") {
        // Any line holding a 'U' (the greeting, however long) or a "0" gets the "A\r" question
        // again.
        out.push_back({0, {'A', '\r'}});
    } else if (line == "1") {
        out.push_back({0, {'.'}});
        // Online without the ".." greeting; form_ is FixedLine, so no escape is watched for.
        mode_ = Mode::Online;
        connected_ = true;
        parser_ = {};
    }
}
