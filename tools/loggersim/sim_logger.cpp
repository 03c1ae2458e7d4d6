/*
 * Simulates a logger answering text commands, using one setup image per slot plus a flat memory.
 * handleCommand splits each command. "I" returns either a memory block armed earlier or the
 * selected slot's setup lines. "C04" commands are decoded and routed through applyCommand to a
 * handler for each op. Most handlers describe their payload as Runs of (line, first byte, count)
 * and write through writeSelected, which copies logger-wide bits into every channel. State that
 * carries across calls is the selected slot, the clock offset from the host clock and the pending
 * memory read.
 */
#include "sim_logger.h"

#include "hex_text.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Image positions the simulator itself reads or fills, as (line, byte).
constexpr int ClockLine = 0;
// Byte values are image positions in the range 2..13; payloadIndex maps them to 0..11 within a
// Payload.
constexpr int MinuteByte = 2, HourByte = 3, WeekdayByte = 4, DayByte = 5, MonthByte = 6,
              YearByte = 7;
constexpr int SecondLine = 2, SecondByte = 8;
constexpr int ChannelLine = 2, ChannelByte = 9;
constexpr int FamilyLine = 4, FamilyByte = 4, ChannelBitsByte = 5;
constexpr int ControllerLine = 5, ControllerFlagByte = 2, ControllerModeByte = 3;
constexpr int AlarmLine = 5, AnalogueModeByte = 4;

constexpr std::uint8_t ControllerFlag = 255;
constexpr std::uint8_t ControllerModeOne = 252;
constexpr std::uint8_t ControllerModeTwo = 254;
constexpr std::uint8_t AlarmSentFlag = 0x80;

// Operation codes of "C04" + op commands.
enum Op : int {
    OpClock = 0x00, OpMeterTotal = 0x01, OpIdentity = 0x02, OpSampling = 0x03,
    OpZeroCount = 0x04, OpCustomDivisor = 0x05, OpLogging = 0x06, OpCalibrationA = 0x08,
    OpCalibrationB = 0x09, OpLocationA = 0x0A, OpLocationB = 0x0B, OpStart = 0x0C,
    OpAnalogueZero = 0x0D, OpAlarms = 0x0E, OpAlarmNumber = 0x0F, OpSelect = 0x10,
    OpControllerLimit = 0x11, OpControllerTime = 0x15, OpControllerOptions = 0x16,
    OpControllerDatesA = 0x17, OpCallInA = 0x18, OpCallInB = 0x19, OpMemoryRead = 0x1A,
    OpMemoryWrite = 0x1B, OpModemSession = 0x1C,
};

constexpr std::uint8_t MemoryCommandKind = 0x02;
constexpr std::uint8_t AlarmNumberFirstHalf = 0x80;
constexpr std::uint8_t AlarmNumberSecondHalf = 0x81;
constexpr int LocationMaxBytes = 12;
constexpr int MaxBlockLines = 40;
constexpr int StartShortForm = 11;
constexpr int StartFullForm = 12;
constexpr int ModemAlarmNumberBytes = 17;

bool isMultiChannelCode(int code) { return code == 23 || code == 27 || code == 30; }

// Bits of a position that belong to the logger as a whole rather than to one
// channel: a write through any channel lands in every channel's image.
std::uint8_t loggerWideMask(int line, int byte) {
    switch (line) {
    case 0: return byte >= MinuteByte && byte <= YearByte ? 0xFF : 0x00;
    case 1: return byte == 7 ? 0xFF : 0x00;
    case 2:
        if (byte == 6) return 0x0F;
        return byte == 7 || byte == SecondByte || byte == 13 ? 0xFF : 0x00;
    case 6: return byte >= 5 ? 0xFF : 0x00;
    case 7: return byte <= 10 ? 0xFF : 0x00;
    case 8:
    case 9:
    case 12: return 0xFF;
    default: return 0x00;
    }
}

// Byte 2 maps to index 0 and byte 13 to index 11; callers check validPosition first, because other
// bytes would index outside the Payload.
int payloadIndex(int byte) { return byte - SimLogger::FirstPayloadByte; }

bool validPosition(int slot, int line, int byte) {
    return slot >= 0 && slot < SimLogger::SlotCount && line >= 0 && line < SimLogger::SetupLines &&
           byte >= SimLogger::FirstPayloadByte && byte <= SimLogger::LastPayloadByte;
}

} // namespace

SimLogger::SimLogger() : memory_(MemorySize, 0) {}

std::string SimLogger::storedSetupText() const {
    std::ostringstream out;
    out << "channel " << selected_ << "\nclock-offset " << static_cast<long long>(clockOffset_) << "\n";
    for (int slot = 0; slot < SlotCount; ++slot)
        for (int line = 0; line < SetupLines; ++line) {
            std::vector<std::uint8_t> payload;
            for (int byte = FirstPayloadByte; byte <= LastPayloadByte; ++byte) payload.push_back(byteAt(slot, line, byte));
            out << "slot " << slot << " line " << line << " " << hex::format(payload, " ") << "\n";
        }
    constexpr int RowBytes = 16;
    // MemorySize is a multiple of RowBytes, so each 16-byte row stays within memory_; the last row
    // starts at 0xFFF0, which still fits the four-digit label.
    for (int address = 0; address < MemorySize; address += RowBytes) {
        const auto first = memory_.begin() + address;
        const std::vector<std::uint8_t> row(first, first + RowBytes);
        // memory_ starts zeroed, so only rows given a nonzero byte appear, and the text stays
        // short.
        if (std::all_of(row.begin(), row.end(), [](std::uint8_t b) { return b == 0; })) continue;
        char label[16];
        std::snprintf(label, sizeof label, "memory %04X ", static_cast<unsigned>(address));
        out << label << hex::format(row, " ") << "\n";
    }
    return out.str();
}

std::uint8_t SimLogger::byteAt(int slot, int line, int byte) const {
    if (!validPosition(slot, line, byte)) return 0;
    return slots_[slot][line][payloadIndex(byte)];
}

void SimLogger::setByte(int slot, int line, int byte, std::uint8_t value) {
    if (validPosition(slot, line, byte)) slots_[slot][line][payloadIndex(byte)] = value;
}

std::uint8_t SimLogger::memoryAt(int address) const {
    return address >= 0 && address < MemorySize ? memory_[address] : 0;
}

void SimLogger::setMemory(int address, std::uint8_t value) {
    if (address >= 0 && address < MemorySize) memory_[address] = value;
}

bool SimLogger::isMultiChannelFamily() const {
    return isMultiChannelCode(byteAt(0, FamilyLine, FamilyByte) & 0x3F);
}

int SimLogger::controllerMode() const {
    // Mode is read from slot 0's image only, so whether a controller is fitted is a property of
    // the logger, not of the selected slot.
    if (!isMultiChannelFamily() || byteAt(0, ControllerLine, ControllerFlagByte) != ControllerFlag)
        return 0;
    switch (byteAt(0, ControllerLine, ControllerModeByte)) {
    case ControllerModeOne: return 1;
    case ControllerModeTwo: return 2;
    default: return 0;
    }
}

int SimLogger::channelCount() const {
    if (!isMultiChannelFamily()) return 1;
    // Bits 0x0C add a second channel, bits 0x30 a third, and a value of 64 or more adds a fourth
    // unless a controller holds slot 3. For example, 0x2F gives 3, 0xFF without a controller gives
    // 4, and 0x03 gives 1.
    const int b = byteAt(0, FamilyLine, ChannelBitsByte);
    if (b == 0) return 1;
    int count = (b & 0x0C) != 0 ? 2 : 1;
    if ((b & 0x30) != 0) ++count;
    if (b >= 64 && controllerMode() == 0) ++count;
    return count;
}

bool SimLogger::controllerSelected() const {
    // Slot 3 acts as the controller only when the image says a controller is fitted; otherwise it
    // is an ordinary fourth channel.
    return selected_ == ControllerSlot && controllerMode() != 0;
}

std::vector<ir::Payload> SimLogger::setupLines(std::time_t hostNow) const {
    // Works on a copy, so filling in the clock and channel bytes never changes the stored image.
    SlotImage image = slots_[selected_];
    if (liveClock_) {
        const std::time_t t = clockAt(hostNow);
        std::tm tm{};
        localtime_r(&t, &tm);
        auto put = [&](int line, int byte, int value) {
            image[line][payloadIndex(byte)] = static_cast<std::uint8_t>(value);
        };
        put(ClockLine, MinuteByte, tm.tm_min);
        put(ClockLine, HourByte, tm.tm_hour);
        // tm_wday 0..6 is stored as 1..7 and tm_mon 0..11 as 1..12. The year keeps two digits:
        // 2026 gives tm_year 126, stored as 26.
        put(ClockLine, WeekdayByte, tm.tm_wday + 1);
        put(ClockLine, DayByte, tm.tm_mday);
        put(ClockLine, MonthByte, tm.tm_mon + 1);
        put(ClockLine, YearByte, tm.tm_year % 100);
        put(SecondLine, SecondByte, tm.tm_sec);
    }
    std::uint8_t& channel = image[ChannelLine][payloadIndex(ChannelByte)];
    channel = static_cast<std::uint8_t>((channel & 0xFC) | (selected_ & 0x03));
    return {image.begin(), image.end()};
}

std::vector<ir::Payload> SimLogger::memoryLines(int address, int count) const {
    // Line j covers addresses address+12j through address+12j+11. memoryAt returns 0 past
    // MemorySize, and a count of 0 gives no lines.
    std::vector<ir::Payload> lines(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        for (int k = 0; k < MemoryLineBytes; ++k)
            lines[j][k] = memoryAt(address + MemoryLineBytes * j + k);
    return lines;
}

SimReply SimLogger::handleCommand(const std::string& text, std::time_t hostNow) {
    SimReply reply;
    // An empty command leaves the reply at Kind::None with no lines.
    if (text.empty()) return reply;
    if (text == "I") {
        reply.kind = SimReply::Kind::Block;
        // A read armed by the memory-read op is answered once. Clearing pendingLines_ makes the
        // following "I" return setup lines again.
        if (pendingLines_ > 0) {
            reply.lines = memoryLines(pendingAddress_, pendingLines_);
            pendingLines_ = 0;
        } else {
            reply.lines = setupLines(hostNow);
        }
        return reply;
    }
    reply.kind = SimReply::Kind::Refuse;
    // Anything other than "C04" followed by at least two more characters is refused.
    if (text.size() < 5 || text.compare(0, 3, "C04") != 0) return reply;
    // The two characters after "C04" are the op and the rest is the payload, both hex text; if
    // either fails to parse, the command is refused.
    const auto op = hex::parseBytes(text.substr(3, 2));
    const auto payload = hex::parseBytes(text.substr(5));
    if (!op || !payload) return reply;
    // Text commands always pass padded as false, so their payloads must have exact lengths.
    if (applyCommand((*op)[0], *payload, false, hostNow)) reply.kind = SimReply::Kind::Ack;
    return reply;
}

bool SimLogger::applyCommand(int op, const std::vector<std::uint8_t>& payload, bool padded,
                             std::time_t hostNow) {
    // Clock, select, memory and modem-session ops are handled the same way whichever slot is
    // selected.
    switch (op) {
    case OpClock: return applyClock(payload, hostNow);
    case OpSelect: return applySelect(payload);
    case OpMemoryRead: return applyMemoryRead(payload);
    case OpMemoryWrite: return applyMemoryWrite(payload, padded);
    // A modem session is acknowledged for any non-empty payload and changes no state.
    case OpModemSession: return !payload.empty();
    default: break;
    }
    // With the controller selected, start, alarm and alarm-number ops fall through to applyFixed,
    // which maps them to the controller's own lines.
    if (!controllerSelected()) {
        if (op == OpAlarms) return applyAlarms(payload, padded);
        if (op == OpAlarmNumber) return applyAlarmNumber(payload, padded);
        if (op == OpStart) return applyStart(payload, padded);
    }
    return applyFixed(op, payload, padded);
}

void SimLogger::writeSelected(int line, int byte, std::uint8_t value) {
    setByte(selected_, line, byte, value);
    const std::uint8_t mask = loggerWideMask(line, byte);
    // Writes while the controller is selected stay in slot 3. Otherwise the shared bits are merged
    // into each other channel, and that channel keeps its bits outside the mask.
    if (mask == 0 || controllerSelected()) return;
    const int channels = channelCount();
    // Only slots below channelCount are updated, so slot 3 acting as a controller never receives
    // channel writes.
    for (int slot = 0; slot < channels; ++slot) {
        if (slot == selected_) continue;
        const std::uint8_t old = byteAt(slot, line, byte);
        setByte(slot, line, byte, static_cast<std::uint8_t>((old & ~mask) | (value & mask)));
    }
}

void SimLogger::writeRuns(const std::vector<Run>& runs, const std::vector<std::uint8_t>& payload) {
    // i runs across all runs, so payload bytes fill the runs in order. A short payload leaves the
    // remaining positions unchanged, and extra bytes are ignored.
    std::size_t i = 0;
    for (const Run& run : runs)
        for (int k = 0; k < run.count && i < payload.size(); ++k)
            writeSelected(run.line, run.byte + k, payload[i++]);
}

bool SimLogger::applyFixed(int op, const std::vector<std::uint8_t>& payload, bool padded) {
    const bool controller = controllerSelected();
    std::vector<Run> runs;
    // variable marks the two location texts, which take 1..12 bytes rather than an exact count.
    bool variable = false;
    switch (op) {
    case OpLocationA: runs = {{10, 2, LocationMaxBytes}}; variable = true; break;
    case OpLocationB: runs = {{11, 2, LocationMaxBytes}}; variable = true; break;
    case OpIdentity:
        runs = controller ? std::vector<Run>{{1, 2, 4}, {1, 7, 1}} : std::vector<Run>{{1, 2, 5}};
        break;
    default: break;
    }
    if (runs.empty() && controller) {
        switch (op) {
        case OpStart:
        case OpAnalogueZero:
        case OpAlarms:
        case OpAlarmNumber: runs = {{12 + (op - OpStart), 2, 12}}; break;
        case OpControllerLimit: runs = {{4, 6, 8}}; break;
        case OpControllerTime: runs = {{0, 11, 1}}; break;
        case OpControllerOptions: runs = {{0, 12, 1}, {4, 12, 2}}; break;
        case OpControllerDatesA:
        case OpCallInA:
        case OpCallInB: runs = {{7 + (op - OpControllerDatesA), 2, 12}}; break;
        default: return false;
        }
    } else if (runs.empty()) {
        switch (op) {
        case OpMeterTotal: runs = {{0, 8, 6}}; break;
        case OpSampling: runs = {{1, 7, 3}, {2, 12, 2}, {7, 13, 1}}; break;
        case OpZeroCount: runs = {{1, 12, 2}}; break;
        case OpCustomDivisor: runs = {{2, 2, 4}}; break;
        case OpLogging: runs = {{2, 6, 2}}; break;
        case OpCalibrationA: runs = {{3, 2, 7}}; break;
        case OpCalibrationB: runs = {{3, 9, 5}, {4, 2, 2}}; break;
        case OpAnalogueZero: runs = {{13, 2, 12}}; break;
        case OpCallInA: runs = {{8, 2, 12}}; break;
        case OpCallInB: runs = {{9, 2, 12}}; break;
        default: return false;
        }
    }
    std::size_t wanted = 0;
    for (const Run& run : runs) wanted += static_cast<std::size_t>(run.count);
    // Fixed commands need exactly the summed length, or more when padded; calibration B, for
    // example, needs 5+2 = 7 bytes. A location needs 1..12 bytes unpadded or any non-empty padded
    // payload. A shorter text leaves the rest of its line as it was.
    const bool lengthOk = variable ? !payload.empty() && (padded || payload.size() <= wanted)
                                   : payload.size() == wanted || (padded && payload.size() > wanted);
    if (!lengthOk) return false;
    writeRuns(runs, payload);
    return true;
}

bool SimLogger::applyAlarms(const std::vector<std::uint8_t>& payload, bool padded) {
    // Over the modem the alarm command carries one extra zero byte after the first.
    const std::size_t wanted = padded ? 13 : 12;
    // Unpadded alarms must be exactly 12 bytes. Padded alarms need at least 13, and only the first
    // 13 are used.
    if (payload.size() < wanted || (!padded && payload.size() != wanted)) return false;
    std::vector<std::uint8_t> bytes(payload.begin(), payload.begin() + static_cast<long>(wanted));
    // Removing index 1 drops the modem's extra zero, leaving the same 12 bytes as the text form.
    if (padded) bytes.erase(bytes.begin() + 1);
    // Bit 7 of the first byte only marks a sent alarm set; the stored bit stays.
    const std::uint8_t old = byteAt(selected_, AlarmLine, AnalogueModeByte);
    writeSelected(AlarmLine, AnalogueModeByte,
                  static_cast<std::uint8_t>((bytes[0] & ~AlarmSentFlag) | (old & AlarmSentFlag)));
    bytes.erase(bytes.begin());
    writeRuns({{5, 6, 8}, {6, 2, 3}}, bytes);
    return true;
}

bool SimLogger::applyAlarmNumber(const std::vector<std::uint8_t>& payload, bool padded) {
    if (padded) {
        if (payload.size() < ModemAlarmNumberBytes) return false;
        writeRuns({{6, 5, 9}, {7, 2, 8}}, payload);
        return true;
    }
    if (payload.size() != 10) return false;
    const std::vector<std::uint8_t> text(payload.begin() + 1, payload.end());
    if (payload[0] == AlarmNumberFirstHalf) writeRuns({{6, 5, 9}}, text);
    else if (payload[0] == AlarmNumberSecondHalf) writeRuns({{7, 2, 9}}, text);
    else return false;
    return true;
}

bool SimLogger::applyStart(const std::vector<std::uint8_t>& payload, bool padded) {
    // The short form follows a clock setting: start time, line 12 bytes 8..12
    // and the pre-power code, leaving the clock trim in byte 7 as it is.
    if (!padded && payload.size() == StartShortForm) {
        writeRuns({{12, 2, 5}, {12, 8, 6}}, payload);
        return true;
    }
    if (payload.size() < StartFullForm || (!padded && payload.size() != StartFullForm))
        return false;
    writeRuns({{12, 2, 12}}, payload);
    return true;
}

bool SimLogger::applyClock(const std::vector<std::uint8_t>& payload, std::time_t hostNow) {
    // An empty clock command is acknowledged without changing anything.
    if (payload.empty()) return true;
    if (payload.size() < 7) return false;
    std::tm tm{};
    // Payload byte 2 is not read; mktime works out the weekday from the date.
    tm.tm_min = payload[0];
    tm.tm_hour = payload[1];
    tm.tm_mday = payload[3];
    tm.tm_mon = payload[4] - 1;
    // Two-digit years below 61 are taken as 20xx: 26 becomes tm_year 126 (2026), and 95 stays 95
    // (1995).
    tm.tm_year = payload[5] < 61 ? 100 + payload[5] : payload[5];
    tm.tm_sec = payload[6];
    // -1 lets mktime decide whether daylight saving applies to the local time given.
    tm.tm_isdst = -1;
    if (tm.tm_min > 59 || tm.tm_hour > 23 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_mon < 0 ||
        tm.tm_mon > 11 || tm.tm_sec > 59)
        return false;
    const std::time_t set = std::mktime(&tm);
    if (set == static_cast<std::time_t>(-1)) return false;
    // Only the difference from the host clock is stored, so the simulated clock keeps running from
    // the time set; clockAt adds the difference back.
    clockOffset_ = set - hostNow;
    return true;
}

bool SimLogger::applySelect(const std::vector<std::uint8_t>& payload) {
    if (payload.empty()) return false;
    const int slot = payload[0];
    // Accepts any slot below channelCount, or slot 3 when a controller is fitted. channelCount is
    // at most 4, so values above 3 are always refused.
    const bool valid = slot < channelCount() || (slot == ControllerSlot && controllerMode() != 0);
    if (!valid) return false;
    selected_ = slot;
    return true;
}

bool SimLogger::applyMemoryRead(const std::vector<std::uint8_t>& payload) {
    if (payload.size() < 4 || payload[0] != MemoryCommandKind) return false;
    // The address is high byte first: 0x12 0x34 gives 0x1234.
    const int address = payload[1] * 256 + payload[2];
    const int lines = payload[3];
    // At most 40 lines of 12 bytes, and the block must end within memory. For example, 40 lines
    // from 0xFE20 end exactly at 0x10000, which passes.
    if (lines < 1 || lines > MaxBlockLines || address + lines * MemoryLineBytes > MemorySize)
        return false;
    // Nothing is sent now; the next "I" returns the block.
    pendingAddress_ = address;
    pendingLines_ = lines;
    return true;
}

bool SimLogger::applyMemoryWrite(const std::vector<std::uint8_t>& payload, bool padded) {
    if (payload.size() < 4 || payload[0] != MemoryCommandKind) return false;
    const int address = payload[1] * 256 + payload[2];
    const std::size_t count = payload[3];
    // Four header bytes are followed by count data bytes, and count is at most 255. Padded
    // payloads may carry trailing bytes after these, which are ignored.
    const std::size_t total = 4 + count;
    if (payload.size() < total || (!padded && payload.size() != total) ||
        address + static_cast<int>(count) > MemorySize)
        return false;
    for (std::size_t k = 0; k < count; ++k)
        setMemory(address + static_cast<int>(k), payload[4 + k]);
    return true;
}
