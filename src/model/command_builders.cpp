/*
 * Turns edited logger records and logger-wide settings into text commands queued on the session.
 * Each command is a "C04" prefix with two hex digits for the operation, followed by payload text.
 * Most payload bytes go through sendAndStore, which also writes them into the record's image so
 * the image holds what was sent. Bytes copied with Command::bytes go out as the image already
 * holds them. The three build functions each queue only the parts whose change flags are set, in a
 * fixed order, and unknownControllerValue names a changed controller value those builders skip
 * because it is not known.
 */
#include "command_builders.h"

#include <algorithm>
#include <cstdlib>

#include "alarm_values.h"
#include "analogue.h"
#include "encodings.h"
#include "firmware.h"
#include "image_layout.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "session_data.h"

using namespace image_layout;
using encodings::formatText;

namespace {

constexpr int ProfileBaseAddress = 0x0400;
constexpr int ProfileChunk = 8;
constexpr const char* PrePowerOn = "C041B0206560240BD";
constexpr const char* PrePowerOff = "C041B020656020000";
constexpr int ControllerBlock = 3;

// One command being built: prefix, then payload bytes as lower-case pairs.
class Command {
public:
    explicit Command(int operation) : text_(commandPrefix(operation)) {}
    Command& byte(std::uint8_t b) {
        text_ += encodings::hexByte(b);
        return *this;
    }
    // Image bytes (line, first..last) as they stand.
    Command& bytes(const LoggerSetup& r, int line, int first, int last) {
        for (int b = first; b <= last; ++b) byte(r.byteAt(line, b));
        return *this;
    }
    // Fixed text inside a command (sub-codes, addresses, identity digits).
    Command& text(const std::string& t) {
        text_ += t;
        return *this;
    }
    void queueOn(SessionData& session) { session.commands.queueCommand(take()); }
    // take moves the text out, so a Command is meant to be queued once.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// Sends a byte and stores it at (line, byte).
void sendAndStore(Command& c, LoggerSetup& r, int line, int byte, std::uint8_t value) {
    c.byte(value);
    // The byte sent is always the byte stored, keeping the image in step with the command.
    r.setByte(line, byte, value);
}

int firmwareOf(const LoggerSetup& record0, const SessionData& session) {
    return record0.firmwareNumber(session.wide);
}

// Character i of a text as a buffer byte: 0 past its end.
std::uint8_t charAt(const std::string& s, std::size_t i) {
    // Past the end gives 0, which both pads fixed-length fields and ends texts.
    return i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

// ---- channel and controller parts ----

void queueLocation(LoggerSetup& r, SessionData& session) {
    const std::string& location = r.locationText();
    // The first command carries up to PayloadSize characters on LocationLine, and a shorter text
    // is ended there with one 0 byte.
    const std::size_t firstPart = std::min<std::size_t>(location.size(), PayloadSize);
    Command first(opcode::LocationFirst);
    for (std::size_t i = 0; i < firstPart; ++i)
        sendAndStore(first, r, LocationLine, PayloadFirst + static_cast<int>(i),
                     charAt(location, i));
    if (firstPart < PayloadSize)
        sendAndStore(first, r, LocationLine, PayloadFirst + static_cast<int>(firstPart), 0);
    first.queueOn(session);
    // A text shorter than one payload is complete with its terminator. Exactly PayloadSize
    // characters still send a second command, holding just the 0.
    if (location.size() < PayloadSize) return;

    // Characters beyond twice PayloadSize are not sent.
    const std::size_t end = std::min<std::size_t>(location.size(), 2 * PayloadSize);
    Command second(opcode::LocationSecond);
    for (std::size_t i = PayloadSize; i < end; ++i)
        sendAndStore(second, r, LocationLine + 1, PayloadFirst + static_cast<int>(i - PayloadSize),
                     charAt(location, i));
    if (end < 2 * PayloadSize)
        sendAndStore(second, r, LocationLine + 1,
                     PayloadFirst + static_cast<int>(end - PayloadSize), 0);
    second.queueOn(session);
}

// Two identity characters and four hex digits, or nothing when the shown identity
// is not of that form (a '#' identity): then the logger's own bytes are resent.
struct IdentityParts {
    std::uint8_t first;
    std::uint8_t second;
    std::string digits;  // the four hex digits as typed
    std::uint8_t high;   // value of digits 1..2
    std::uint8_t low;    // value of digits 3..4
};

IdentityParts identityOf(const LoggerSetup& r) {
    const std::string& id = r.loggerIdText();
    // A well-formed identity has six characters whose last four are hex digits; the first two
    // characters are used as they are.
    const bool wellFormed = id.size() == 6 && std::all_of(id.begin() + 2, id.end(), [](char c) {
                                return encodings::hexDigitValue(c) >= 0;
                            });
    if (!wellFormed) {
        // Otherwise the stored IdentityLine bytes 2..5 are sent back, with the digits rebuilt in
        // upper-case hex.
        const std::uint8_t high = r.byteAt(IdentityLine, 4);
        const std::uint8_t low = r.byteAt(IdentityLine, 5);
        return {r.byteAt(IdentityLine, 2), r.byteAt(IdentityLine, 3),
                formatText("%02X%02X", high, low), high, low};
    }
    // Combines two hex digits into one byte, so "3F" gives 0x3F.
    auto value = [&](std::size_t i) {
        return static_cast<std::uint8_t>(encodings::hexDigitValue(id[i]) << 4 |
                                         encodings::hexDigitValue(id[i + 1]));
    };
    return {static_cast<std::uint8_t>(id[0]), static_cast<std::uint8_t>(id[1]), id.substr(2),
            value(2), value(4)};
}

// "C0402" + identity + one trailing image byte.
Command identityCommand(const IdentityParts& id, std::uint8_t trailing) {
    Command c(opcode::Identity);
    // The four digits go as typed text, while the two characters and the trailing byte go as hex
    // pairs.
    c.byte(id.first).byte(id.second).text(id.digits).byte(trailing);
    return c;
}

// The mode bits of an alarm input: the multi-channel family reads bit 0 as
// off and bit 3 as the second mode and keeps bits 1, 2 for itself; the other
// families read any of bits 0..3 as off, so all four go.
std::uint8_t alarmModeBits(std::uint8_t stored, int mode, bool multiChannel) {
    // Multi-channel keeps everything but bits 0 and 3; other families clear the low four bits. For
    // example, stored 0x06 with mode 2 gives 0x0E on a multi-channel logger and 0x08 otherwise.
    std::uint8_t b = stored & static_cast<std::uint8_t>(multiChannel ? ~0x09 : ~0x0F);
    if (mode == 0) b |= 0x01;
    if (mode == 2) b |= 0x08;
    return b;
}

void queueAlarms(LoggerSetup& r, SessionData& session) {
    const bool multi = r.isMultiChannelFamily();
    Command c(opcode::Alarms);
    const std::uint8_t analogueBits = alarmModeBits(imageByte(r, AnalogueAlarmBits), r.analogueAlarmMode(), multi);
    // The analogue bits are stored without the 0x80 that only the sent byte carries.
    setImageByte(r, AnalogueAlarmBits, analogueBits);
    c.byte(analogueBits | 0x80);
    // A non-zero modem variant gets one extra 0 byte here, which is not stored.
    if (session.wide.modemVariant != 0) c.byte(0x00);
    // The 16-bit alarm values are sent and stored high byte first.
    sendAndStore(c, r, 5, 6, static_cast<std::uint8_t>(r.analogueValueA() >> 8));
    sendAndStore(c, r, 5, 7, static_cast<std::uint8_t>(r.analogueValueA() & 0xFF));
    sendAndStore(c, r, 5, 8, static_cast<std::uint8_t>(r.analogueValueB() >> 8));
    sendAndStore(c, r, 5, 9, static_cast<std::uint8_t>(r.analogueValueB() & 0xFF));
    sendAndStore(c, r, 5, 10, r.analogueDelay());
    sendAndStore(c, r, PulseAlarmBits.line, PulseAlarmBits.byte, alarmModeBits(imageByte(r, PulseAlarmBits), r.pulseAlarmMode(), multi));
    sendAndStore(c, r, 5, 12, static_cast<std::uint8_t>(r.pulseValueA() >> 8));
    sendAndStore(c, r, 5, 13, static_cast<std::uint8_t>(r.pulseValueA() & 0xFF));
    sendAndStore(c, r, 6, 2, static_cast<std::uint8_t>(r.pulseValueB() >> 8));
    sendAndStore(c, r, 6, 3, static_cast<std::uint8_t>(r.pulseValueB() & 0xFF));
    sendAndStore(c, r, 6, 4, r.pulseDelay());
    c.queueOn(session);
}

// Without an alarm number every alarm reads as off, whatever the stored mode
// bits say. A send that gives the logger a number makes those bits count, so
// a channel whose bits would read otherwise than the modes shown has its
// alarms sent as shown: what read as off stays off.
bool alarmBitsComeToCount(const LoggerSetup& r, const LoggerWideSettings& w) {
    // Only a changed, non-empty alarm number can make the stored bits start to count.
    if (w.alarmNumberChanged == 0 || w.alarmNumber.empty() || w.alarmNumber[0] == '\0') return false;
    // It is enough for either input's stored bits to read differently from its shown mode.
    return alarmModeOnceNumbered(r, AlarmInput::Pulse) || alarmModeOnceNumbered(r, AlarmInput::Analogue);
}

// Six memory writes of eight bytes for one 48-byte profile slot.
void queueProfileSlot(int slot, SessionData& session) {
    if (slot < 0 || slot >= LoggerWideSettings::ProfileSlotCount)
        return;  // the table has ten slots
    const auto& profile = session.wide.alarmProfiles[static_cast<std::size_t>(slot)];
    for (int chunk = 0; chunk < LoggerWideSettings::ProfileSlotSize / ProfileChunk; ++chunk) {
        // Slot s starts at 0x0400 + ProfileSlotSize * s. With 48-byte slots, slot 2 chunk 1 writes
        // at 0x0400 + 96 + 8 = 0x0468.
        const int address =
            ProfileBaseAddress + LoggerWideSettings::ProfileSlotSize * slot + ProfileChunk * chunk;
        Command c(opcode::MemoryWrite);
        // The payload is "02", then the address as four hex digits, then the byte count 08.
        c.text(formatText("02%04X%02X", address, ProfileChunk));
        for (int i = 0; i < ProfileChunk; ++i)
            c.byte(profile[static_cast<std::size_t>(ProfileChunk * chunk + i)]);
        c.queueOn(session);
    }
}

void queueProfiles(const LoggerSetup& r, int channel, const LoggerSetup& record0,
                   SessionData& session) {
    const auto& f = r.flags();
    const LoggerWideSettings& w = session.wide;
    // Where each changed profile goes depends on record0's alarm bits for this channel and every
    // channel before it.
    if (f.profileA1Changed)
        queueProfileSlot(profileSlot(record0, w, channel, AlarmInput::Pulse, 0), session);
    if (f.profileA2Changed)
        queueProfileSlot(profileSlot(record0, w, channel, AlarmInput::Pulse, 1), session);
    if (f.profileB1Changed)
        queueProfileSlot(profileSlot(record0, w, channel, AlarmInput::Analogue, 0), session);
    if (f.profileB2Changed)
        queueProfileSlot(profileSlot(record0, w, channel, AlarmInput::Analogue, 1), session);
}

// ---- logger-wide parts ----

void queueAlarmNumber(LoggerSetup& r, SessionData& session) {
    const std::string& number = session.wide.alarmNumber;
    if (session.wide.modemVariant != 0) {
        Command c(opcode::AlarmNumber);
        for (std::size_t i = 0; i < 17; ++i) {
            const int line = i < PayloadSize ? 6 : 7;
            const int byte = PayloadFirst + static_cast<int>(i % PayloadSize);
            sendAndStore(c, r, line, byte, charAt(number, i));
        }
        c.queueOn(session);
        return;
    }
    Command first(opcode::AlarmNumber);
    first.text("80");
    for (std::size_t i = 0; i < 9; ++i)
        sendAndStore(first, r, 6, 5 + static_cast<int>(i), charAt(number, i));
    first.queueOn(session);
    Command second(opcode::AlarmNumber);
    second.text("81");
    for (std::size_t i = 9; i < 18; ++i)
        sendAndStore(second, r, 7, 2 + static_cast<int>(i) - 9, charAt(number, i));
    second.queueOn(session);
}

encodings::ClockParts timeOf(const std::string& text) {
    // An unparsable time text gives default ClockParts.
    return encodings::parseTimeText(text).value_or(encodings::ClockParts{});
}

// Clamps instead of wrapping, so 300 becomes 255 and -1 becomes 0.
std::uint8_t byteOf(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

void queueCallIn(LoggerSetup& r, SessionData& session) {
    const LoggerWideSettings& w = session.wide;
    const int firmwareNumber = firmwareOf(r, session);

    const auto first = timeOf(w.firstCallInTime);
    // Bit 7 of the days byte is kept from the image. Above firmware TwoTimesTrigger it is set only
    // for trigger 2.
    std::uint8_t days = imageByte(r, CallInDays) & 0x80;
    if (firmwareNumber > firmware::TwoTimesTrigger) days = w.trigger == 2 ? 0x80 : 0x00;
    // Day k sets bit 6 - k, so day 0 is bit 6 and day 6 is bit 0. Days 0 and 6 give 0x41 when bit
    // 7 is clear.
    for (int k = 0; k < 7; ++k)
        if (w.callInDays[static_cast<std::size_t>(k)] != 0)
            days |= static_cast<std::uint8_t>(1 << (6 - k));
    Command c18(opcode::CallInFirst);
    sendAndStore(c18, r, 8, 2, byteOf(first.minutes));
    sendAndStore(c18, r, 8, 3, byteOf(first.hours));
    sendAndStore(c18, r, 8, 4, days);
    for (std::size_t i = 0; i < 9; ++i)
        sendAndStore(c18, r, 8, 5 + static_cast<int>(i), charAt(w.hostNumber, i));
    c18.queueOn(session);

    const auto second = timeOf(w.secondCallInTime);
    std::uint8_t random = byteOf(w.randomHours);
    // Above HubBits the byte takes bits 2..5 from the stored byte, randomHours in bits 0..1 and
    // hubListen in bits 6..7. For example, stored 0x14, randomHours 1 and hubListen 2 give 0x95.
    if (firmwareNumber > firmware::HubBits)
        random = static_cast<std::uint8_t>(
            (((imageByte(r, RandomHours) & 0xFC) | (w.randomHours & 3)) & 0x3F) | ((w.hubListen & 3) << 6));
    // The routing number fills the low four bits, and the flags take bits 4..7.
    std::uint8_t callFlags = static_cast<std::uint8_t>(w.routingNumber & 0x0F);
    if (w.fullSms != 0) callFlags |= 0x80;
    if (w.callType == 1) callFlags |= 0x40;
    if (w.trigger == 0) callFlags |= 0x20;
    if (w.callInOn == 0) callFlags |= 0x10;
    Command c19(opcode::CallInSecond);
    for (std::size_t i = 9; i < 16; ++i)
        sendAndStore(c19, r, 9, 2 + static_cast<int>(i) - 9, charAt(w.hostNumber, i));
    sendAndStore(c19, r, 9, 9, byteOf(second.minutes));
    sendAndStore(c19, r, 9, 10, byteOf(second.hours));
    c19.byte(random);  // the logger keeps its own copy of the hub bits: not stored
    sendAndStore(c19, r, 9, 12, callFlags);
    // Only the first three characters are read as a number. Non-numeric text gives 0 through atoi,
    // and values above 255 clamp to 255.
    sendAndStore(c19, r, 9, 13, byteOf(std::atoi(w.messagesLeft.substr(0, 3).c_str())));
    c19.queueOn(session);
}

std::uint8_t intervalByte(std::uint8_t stored, int code, int startStopMode) {
    // Keeps the upper four bits, puts the code in bits 0..2 and copies bit 3 of startStopMode. For
    // example, stored 0xA5, code 3 and mode 8 give 0xAB.
    return static_cast<std::uint8_t>((stored & 0xF0) | (code & 7) | (startStopMode & 8));
}

// "C0406": the logging interval and start-stop bit over the input bits, and the
// channel option byte.
void queueLoggingConfig(LoggerSetup& r, SessionData& session) {
    const LoggerWideSettings& w = session.wide;
    Command c(opcode::LoggingConfig);
    sendAndStore(
        c, r, ConfigLine, ConfigByte,
        intervalByte(r.byteAt(ConfigLine, ConfigByte), w.loggingIntervalCode, w.startStopMode));
    // The channel option byte goes out as the image holds it.
    c.bytes(r, ConfigLine, ChannelOptionByte, ChannelOptionByte).queueOn(session);
}

struct StartBytes {
    std::uint8_t minute, hour, day, month, year;
};

StartBytes startBytesOf(const CalendarTime& t) {
    // The year goes as its last two digits, wrapped into 0..99 for negative years too.
    return {byteOf(t.minute), byteOf(t.hour), byteOf(t.day), byteOf(t.month),
            static_cast<std::uint8_t>(((t.year % 100) + 100) % 100)};
}

StartBytes startBytes(const LoggerSetup& r, const LoggerWideSettings& w) {
    // Mode 1 takes the typed date with the typed time's minute and hour. Mode 2 takes the clock
    // reference, 70 seconds later when start-stop is on. Any other mode resends the stored start
    // bytes.
    if (w.startMode == 1) {
        const auto time = timeOf(w.startTimeText);
        StartBytes b = startBytesOf(w.startDate);
        b.minute = byteOf(time.minutes);
        b.hour = byteOf(time.hours);
        return b;
    }
    if (w.startMode == 2) {
        const int startStopDelay = w.startStopMode != 0 ? 70 : 0;
        return startBytesOf(w.clockReference.plusSeconds(startStopDelay));
    }
    return {r.byteAt(StartLine, 2), r.byteAt(StartLine, 3), r.byteAt(StartLine, 4),
            r.byteAt(StartLine, 5), r.byteAt(StartLine, 6)};
}

void queueStart(LoggerSetup& r, SessionData& session) {
    const LoggerWideSettings& w = session.wide;
    // A changed trim keeps bits 6..7 of the trim byte and ORs the trim value in below them. This
    // happens before the byte is copied into the command.
    if (r.flags().clockTrimChanged != 0)
        r.setByte(
            StartLine, ClockTrimByte,
            static_cast<std::uint8_t>((r.byteAt(StartLine, ClockTrimByte) & 0xC0) | r.clockTrim()));
    const StartBytes start = startBytes(r, w);
    Command c(opcode::LoggingStart);
    sendAndStore(c, r, StartLine, 2, start.minute);
    sendAndStore(c, r, StartLine, 3, start.hour);
    sendAndStore(c, r, StartLine, 4, start.day);
    sendAndStore(c, r, StartLine, 5, start.month);
    sendAndStore(c, r, StartLine, 6, start.year);
    // Bytes from the clock trim through byte 12 go as the image holds them, including a trim just
    // stored.
    c.bytes(r, StartLine, ClockTrimByte, 12);
    sendAndStore(c, r, StartLine, PrePowerByte, w.prePowerCode);
    c.queueOn(session);
    // Firmware above StartStopAndChannelSelect also gets one of two fixed pre-power commands. The
    // choice depends on whether the low six bits of prePowerCode are non-zero.
    if (firmwareOf(r, session) > firmware::StartStopAndChannelSelect)
        session.commands.queueCommand((w.prePowerCode & 0x3F) != 0 ? PrePowerOn : PrePowerOff);
}

// ---- controller parts ----

// The set-point goes where the mode-1 form takes its first byte from, line 4
// bytes 12..13, and is stored there as sent: the minimum pressure command
// later in the same run carries line 4 bytes 8..13 and must not put the old
// set-point back.
void queueControllerOptions(LoggerSetup& r, int controllerMode, SessionData& session) {
    // Bits 2..3 are kept from the image, and parameter 4 fills bits 4..6. Bits 0, 1 and 7 mark
    // parameters 2, 3 and 1 at zero.
    std::uint8_t options =
        static_cast<std::uint8_t>((imageByte(r, ControllerOptions) & 0x0C) | ((r.controllerParam(4) & 7) << 4));
    if (r.controllerParam(2) == 0) options |= 0x01;
    if (r.controllerParam(3) == 0) options |= 0x02;
    if (r.controllerParam(1) == 0) options |= 0x80;
    Command c(opcode::ControllerOptions);
    sendAndStore(c, r, ControllerOptions.line, ControllerOptions.byte, options);
    // Mode 1 resends the stored mode-one byte and then the set-point as a plain integer in byte
    // 13. Other modes send the set-point's count, with controller scaling, high byte first in
    // bytes 12..13.
    if (controllerMode == 1) {
        c.byte(imageByte(r, ControllerModeOneByte));
        sendAndStore(c, r, 4, 13, byteOf(std::atoi(r.controllerSetpointText().c_str())));
    } else {
        const std::uint16_t count =
            analogue::valueToCount(r, true, encodings::leadingNumber(r.controllerSetpointText()));
        sendAndStore(c, r, 4, 12, static_cast<std::uint8_t>(count >> 8));
        sendAndStore(c, r, 4, 13, static_cast<std::uint8_t>(count & 0xFF));
    }
    c.queueOn(session);
}

void queueControllerLimit(const LoggerSetup& r, SessionData& session) {
    // The limit is sent in tenths and clamped to 0..65535, so 2.5 goes as 25 (0x0019).
    const double tenths = encodings::leadingNumber(r.controllerLimitText()) * 10;
    const auto v = static_cast<std::uint16_t>(std::clamp(tenths, 0.0, 65535.0));
    Command c(opcode::ControllerLimit);
    c.byte(static_cast<std::uint8_t>(v >> 8))
        .byte(static_cast<std::uint8_t>(v & 0xFF))
        .bytes(r, 4, 8, 13);
    c.queueOn(session);
}

// Point p's place in the image: point 0 at line 12 byte 10, then three per line.
void pointPosition(int p, int& line, int& byte) {
    line = p == 0 ? 12 : 13 + (p - 1) / 3;
    byte = p == 0 ? 10 : 2 + 4 * ((p - 1) % 3);
}

void sendPoint(Command& c, LoggerSetup& r, int p) {
    const auto& point = r.profilePoints()[static_cast<std::size_t>(p)];
    int line = 0;
    int byte = 0;
    pointPosition(p, line, byte);
    // The controller's profile words are the only little-endian values sent.
    sendAndStore(c, r, line, byte, static_cast<std::uint8_t>(point.first & 0xFF));
    sendAndStore(c, r, line, byte + 1, static_cast<std::uint8_t>((point.first >> 8) & 0xFF));
    sendAndStore(c, r, line, byte + 2, static_cast<std::uint8_t>(point.second & 0xFF));
    sendAndStore(c, r, line, byte + 3, static_cast<std::uint8_t>((point.second >> 8) & 0xFF));
}

void queueControllerWindow(LoggerSetup& r, SessionData& session) {
    // Points are sorted first, so the sorted order is both sent and stored.
    r.sortProfilePoints();
    Command first(opcode::LoggingStart);
    first.bytes(r, 12, 2, 9);
    sendPoint(first, r, 0);
    first.queueOn(session);
    // Points 1..9 go three per command, reusing the ExtraConfig, Alarms and AlarmNumber operation
    // codes.
    const int ops[] = {opcode::ExtraConfig, opcode::Alarms, opcode::AlarmNumber};
    for (int group = 0; group < 3; ++group) {
        Command c(ops[group]);
        for (int p = 1 + 3 * group; p < 4 + 3 * group; ++p) sendPoint(c, r, p);
        c.queueOn(session);
    }
}

}  // namespace

// Only the low byte of the operation counts, as two hex digits, so operation 0x1A gives "C041A".
std::string commandPrefix(int operation) { return formatText("C04%02X", operation & 0xFF); }

std::string selectChannelCommand(int channel) {
    // The channel is written as two decimal digits, so channel 3 ends in "03".
    return commandPrefix(opcode::SelectChannel) + formatText("%02d", channel);
}

std::string modemSessionCommand(bool open) {
    return commandPrefix(opcode::ModemSession) + (open ? "01" : "00");
}

void buildChannelCommands(LoggerSetup& r, int channel, const LoggerSetup& record0,
                          SessionData& session) {
    const auto& f = r.flags();
    // The channel select is queued before any of the channel's parts, and only when record0 says
    // sends select channels.
    if (record0.sendSelectsChannels(session.wide)) session.commands.queueCommand(selectChannelCommand(channel));

    if (f.configChanged) queueLoggingConfig(r, session);
    if (f.calibrationChanged) {
        Command(opcode::ExtraConfig)
            .bytes(r, ExtraLine, PayloadFirst, PayloadLast)
            .queueOn(session);
        Command(opcode::ZeroCount).bytes(r, 1, 12, 13).queueOn(session);
        Command(opcode::CalibrationFirst).bytes(r, CalibrationLine, 2, 8).queueOn(session);
        Command(opcode::CalibrationSecond)
            .bytes(r, CalibrationLine, 9, 13)
            .bytes(r, 4, 2, 3)
            .queueOn(session);
    }
    // Alarms are also resent when a newly sent alarm number would make the stored mode bits count.
    if (f.alarmsChanged || alarmBitsComeToCount(r, session.wide)) queueAlarms(r, session);
    if (f.locationChanged) queueLocation(r, session);
    // A pulse-scale change resends the identity too, because its trailing byte is the pulse select
    // byte. The parsed identity is then stored back.
    if (f.idChanged || f.pulseScaleChanged) {
        const IdentityParts id = identityOf(r);
        identityCommand(id, r.byteAt(PulseSelectLine, PulseSelectByte)).queueOn(session);
        r.setByte(IdentityLine, 2, id.first);
        r.setByte(IdentityLine, 3, id.second);
        r.setByte(IdentityLine, 4, id.high);
        r.setByte(IdentityLine, 5, id.low);
    }
    if (f.pulseScaleChanged) Command(opcode::CustomDivisor).bytes(r, 2, 2, 5).queueOn(session);
    // Profiles follow their own flags and are queued after the channel's other parts.
    queueProfiles(r, channel, record0, session);
    if (f.meterTotalChanged) Command(opcode::MeterTotal).bytes(r, 0, 8, 13).queueOn(session);
}

void buildLoggerCommands(LoggerSetup& r, SessionData& session) {
    const LoggerWideSettings& w = session.wide;
    if (w.alarmNumberChanged) queueAlarmNumber(r, session);
    if (w.callInChanged) queueCallIn(r, session);
    // Uses the same config command as a channel's config flag.
    if (w.loggingIntervalChanged) queueLoggingConfig(r, session);
    if (w.samplingIntervalChanged) {
        Command c(opcode::SamplingInterval);
        sendAndStore(c, r, 1, 7,
                     intervalByte(imageByte(r, SamplingInterval), w.samplingIntervalCode, w.startStopMode));
        c.bytes(r, 1, 8, 9).bytes(r, 2, 12, 13).bytes(r, 7, 13, 13).queueOn(session);
    }
    if (w.clockSetRequested) Command(opcode::SetClock).queueOn(session);
    // Start modes 1 and 2 build fresh start bytes, so any non-zero mode queues the start.
    if (w.startChanged || w.startMode != 0 || r.flags().clockTrimChanged) queueStart(r, session);
}

void buildControllerCommands(LoggerSetup& r, const LoggerSetup& record0, SessionData& session) {
    const auto& f = r.flags();
    // The controller block is always selected, as channel 3, before any of its parts.
    session.commands.queueCommand(selectChannelCommand(ControllerBlock));
    if (f.locationChanged) queueLocation(r, session);
    // The controller identity trails with IdentityLine byte 7, and the parsed identity is not
    // stored back.
    if (f.idChanged) identityCommand(identityOf(r), r.byteAt(IdentityLine, 7)).queueOn(session);
    const bool optionsChanged = f.controllerParamsChanged || f.controllerSetpointChanged;
    // Options and set-point are sent only when the set-point is known; unknownControllerValue
    // reports the other case.
    if (optionsChanged && r.controllerSetpointKnown())
        queueControllerOptions(r, record0.controllerMode(), session);
    if (f.controllerTimeChanged)
        Command(opcode::ControllerDuration).byte(r.controllerDuration()).queueOn(session);
    if (f.controllerLimitChanged && r.controllerLimitKnown()) queueControllerLimit(r, session);
    if (f.controllerDatesChanged) {
        Command(opcode::ControllerDatesFirst)
            .bytes(r, 7, PayloadFirst, PayloadLast)
            .queueOn(session);
        Command(opcode::CallInFirst).bytes(r, 8, PayloadFirst, PayloadLast).queueOn(session);
        Command(opcode::CallInSecond).bytes(r, 9, PayloadFirst, PayloadLast).queueOn(session);
    }
    if (f.controllerWindowChanged) queueControllerWindow(r, session);
}

std::optional<UnknownValue> unknownControllerValue(const LoggerSetup& r) {
    const auto& f = r.flags();
    // The target is checked before the minimum pressure, so only the first unknown value is
    // returned.
    if ((f.controllerParamsChanged || f.controllerSetpointChanged) && !r.controllerSetpointKnown())
        return UnknownValue::ControllerTarget;
    if (f.controllerLimitChanged && !r.controllerLimitKnown()) return UnknownValue::ControllerMinimumPressure;
    return std::nullopt;
}
