/*
 * Gathers the report's Content by comparing the setup read from the record file with the edited
 * one. collect decodes the received setup into copies of the session's logger-wide values, then
 * fills each group only when its change flag is set, either in the setup's flags or in the wide
 * values. Small helpers read raw bytes of a setup image: interval codes, the start/stop bit, the
 * current channel and the alarm number. Other helpers turn pulse and analogue alarm inputs into
 * display values through the encodings and analogue functions. callInTriggerText fills
 * string-table templates with values in order.
 */
#include "setup_report.h"

#include "analogue.h"
#include "decoders.h"
#include "encodings.h"
#include "image_layout.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "string_ids.h"
#include "string_table.h"

namespace report {

namespace {

using namespace image_layout;

constexpr int SamplingLine = 1;
constexpr int SamplingByte = 7;  // bits 0..2 sampling interval code
// The low three bits select an interval code (0..7); the value 8 is the start/stop flag in the
// config byte.
constexpr int IntervalCodeMask = 7;
constexpr int StartStopMask = 8;
constexpr int AlarmNumberLine = 6;  // bytes 5..13, then line 7 bytes 2..10

// Line 6 bytes 5..13 then line 7 bytes 2..10, ended by the first zero byte.
std::string receivedAlarmNumber(const LoggerSetup& setup) {
    std::string number;
    const auto take = [&](int line, int first, int last) {
        for (int byte = first; byte <= last; ++byte) {
            const std::uint8_t c = setup.byteAt(line, byte);
            // A zero byte ends the number and returns false, which stops the caller from reading
            // the next line.
            if (c == 0) return false;
            number += static_cast<char>(c);
        }
        return true;
    };
    if (take(AlarmNumberLine, 5, PayloadLast)) take(AlarmNumberLine + 1, PayloadFirst, 10);
    return number;
}

// Fills "%s" and "%d" of a string-table text with the given texts in order;
// the table's texts are never used as a printf format.
std::string fillIn(const std::string& format, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' is a placeholder only when 's' or 'd' follows it; "%%" and a '%' at the very end
        // are copied as they are.
        const bool placeholder = format[i] == '%' && i + 1 < format.size() &&
                                 (format[i + 1] == 's' || format[i + 1] == 'd');
        // Once the values run out, further placeholders stay in the text, and extra values are
        // ignored. Example: "every %s, %d left" with {"08:00", "5"} gives "every 08:00, 5 left".
        if (placeholder && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The low two bits of the current-channel byte give a 0-based channel, 0..3.
int currentChannelOf(const LoggerSetup& setup) { return setup.byteAt(ConfigLine, CurrentChannelByte) & 3; }

CallIn callInOf(const LoggerSetup& setup, const LoggerWideSettings& session) {
    // decodeLogger writes into this copy, so the caller's settings are left alone; its check
    // result is discarded.
    LoggerWideSettings wide = session;
    (void)decodeLogger(setup, wide);
    CallIn c;
    c.hostNumber = wide.hostNumber;
    // Only callType 1 is shown as SMS; any other value prints as DATA.
    c.sms = wide.callType == 1;
    c.on = wide.callInOn != 0;
    c.routingNumber = wide.routingNumber;
    c.triggerText = callInTriggerText(wide);
    for (std::size_t d = 0; d < c.days.size(); ++d) c.days[d] = wide.callInDays[d] != 0;
    return c;
}

int loggingCode(const LoggerSetup& s) { return s.byteAt(ConfigLine, ConfigByte) & IntervalCodeMask; }
int samplingCode(const LoggerSetup& s) { return s.byteAt(SamplingLine, SamplingByte) & IntervalCodeMask; }
int startStopBit(const LoggerSetup& s) { return s.byteAt(ConfigLine, ConfigByte) & StartStopMask; }

AlarmInput pulseInput(const LoggerSetup& s, int intervalMs) {
    // The pulse divisor scales both alarm counts into values, together with the interval in
    // milliseconds.
    const long divisor = encodings::pulseDivisor(s);
    AlarmInput a;
    a.typeName = encodings::pulseTypeName(s.pulseType());
    a.on = s.pulseAlarmMode() != 0;
    a.delay = encodings::alarmDelayText(s.pulseDelay(), intervalMs);
    a.valueA = encodings::pulseCountToValue(s.pulseValueA(), divisor, intervalMs);
    a.valueB = encodings::pulseCountToValue(s.pulseValueB(), divisor, intervalMs);
    a.unit = encodings::pulseUnitPerPulse(s.pulseType());
    return a;
}

AlarmInput analogueInput(const LoggerSetup& s, int intervalMs, int firmware) {
    AlarmInput a;
    a.typeName = encodings::analogueTypeName(s.analogueType());
    a.on = s.analogueAlarmMode() != 0;
    a.delay = encodings::alarmDelayText(s.analogueDelay(), intervalMs);
    // An analogue count that cannot be converted is shown as 0.
    a.valueA = analogue::countToValue(s, false, s.analogueValueA()).value_or(0.0);
    a.valueB = analogue::countToValue(s, false, s.analogueValueB()).value_or(0.0);
    a.unit = encodings::analogueTypeUnit(s.analogueType(), firmware);
    return a;
}

}  // namespace

// Trigger 0 uses the every-N template with the first time and the messages left. Trigger 1 uses
// the single-time template with the random hours. Any other value uses the two-times template.
std::string callInTriggerText(const LoggerWideSettings& wide) {
    switch (wide.trigger) {
        case 0:
            return fillIn(strings::loadString(strings::CallInEveryText),
                          {wide.firstCallInTime, wide.messagesLeft});
        case 1:
            return fillIn(strings::loadString(strings::CallInTimeText),
                          {wide.firstCallInTime, std::to_string(wide.randomHours)});
        default:
            return fillIn(strings::loadString(strings::CallInTwoTimesText),
                          {wide.firstCallInTime, wide.secondCallInTime,
                           std::to_string(wide.randomHours)});
    }
}

Content collect(const LoggerSetup& receivedSetup, const LoggerSetup& edited,
                const LoggerWideSettings& wide, const std::string& telephone,
                const std::tm& written) {
    // The received values come from a decoding of their own, whatever the
    // shown record went through since it was read.
    LoggerWideSettings receivedWide = wide;
    (void)decodeLogger(receivedSetup, receivedWide);
    // decodeChannel and decodeAlarms change the setup they are given, so they work on a copy and
    // the caller's received setup stays as read.
    LoggerSetup received = receivedSetup;
    decodeChannel(received, receivedWide);
    decodeAlarms(received, receivedWide);

    const LoggerSetup::ChangeFlags& changed = edited.flags();
    const int channel = currentChannelOf(edited);
    // The firmware number comes from the received setup and serves both sides' analogue units, so
    // both use the same unit table.
    const int firmware = received.firmwareNumber(receivedWide);
    Content c;
    // The head's texts come from the received setup, but the channel and channel count come from
    // the edited one; the channel is shown 1-based.
    c.head = {received.loggerIdText(), channel + 1, edited.channelCount(),
              received.locationText(), written, telephone};

    if (changed.idChanged) c.id = Change<std::string>{received.loggerIdText(), edited.loggerIdText()};
    // The meter total is written whenever the scale or the total changed, because its text depends
    // on the divisor. The scale line appears only when the scale itself changed. A divisor of 1000
    // shows as 1.000 litres per pulse.
    if (changed.pulseScaleChanged || changed.meterTotalChanged) {
        const long receivedDivisor = encodings::pulseDivisor(received);
        const long editedDivisor = encodings::pulseDivisor(edited);
        if (changed.pulseScaleChanged)
            c.pulseScale = Change<double>{receivedDivisor * 0.001, editedDivisor * 0.001};
        c.meterTotal = Change<std::string>{encodings::meterTotalText(received, receivedDivisor),
                                           encodings::meterTotalText(edited, editedDivisor)};
    }
    // The received interval texts come from the raw codes in the received image, and the edited
    // ones from the session's wide values. Both sides use the session's fastest start/stop time.
    if (wide.loggingIntervalChanged)
        c.loggingInterval = Change<std::string>{
            encodings::intervalText(loggingCode(received), startStopBit(received),
                                    wide.fastestStartStopMs),
            encodings::intervalText(wide.loggingIntervalCode, wide.startStopMode,
                                    wide.fastestStartStopMs)};
    if (wide.samplingIntervalChanged)
        c.samplingInterval = Change<std::string>{
            encodings::intervalText(samplingCode(received), startStopBit(received),
                                    wide.fastestStartStopMs),
            encodings::intervalText(wide.samplingIntervalCode, wide.startStopMode,
                                    wide.fastestStartStopMs)};
    if (changed.locationChanged)
        c.location = Change<std::string>{received.locationText(), edited.locationText()};
    // Both sides go through callInOf with the session's values, each decoded into its own copy.
    if (wide.callInChanged)
        c.callIn = Change<CallIn>{callInOf(received, wide), callInOf(edited, wide)};

    // Bit 0 of the edited setup's alarm bits for the current channel gives pulse, and bit 1 gives
    // analogue. These flags gate the lines of both the alarms group and the channels group.
    const int bits = edited.channelAlarmBits(channel, wide);
    const bool pulse = (bits & 1) != 0;
    const bool analogueBit = (bits & 2) != 0;
    if (changed.alarmsChanged) {
        Alarms a;
        a.pulse = pulse;
        a.analogue = analogueBit;
        // Received alarm values use the interval from the received decoding, and edited ones use
        // the session's, so each side reflects its own logging interval.
        const int receivedMs = receivedWide.intervalMs();
        a.pulseInput = {pulseInput(received, receivedMs), pulseInput(edited, wide.intervalMs())};
        a.analogueInput = {analogueInput(received, receivedMs, firmware),
                           analogueInput(edited, wide.intervalMs(), firmware)};
        c.alarms = a;
    }
    // The received number is read from the raw image bytes, and the edited one is the session's
    // text.
    if (wide.alarmNumberChanged && !wide.callInChanged)
        c.alarmNumber = Change<std::string>{receivedAlarmNumber(received), wide.alarmNumber};
    if (changed.calibrationChanged) {
        ChannelTypes t;
        t.pulse = pulse;
        t.analogue = analogueBit;
        t.pulseType = {encodings::pulseTypeName(received.pulseType()),
                       encodings::pulseTypeName(edited.pulseType())};
        t.analogueType = {encodings::analogueTypeName(received.analogueType()),
                          encodings::analogueTypeName(edited.analogueType())};
        c.channels = t;
    }
    return c;
}

// localtime_r is the POSIX reentrant form; it fills the caller's tm rather than a shared static
// one.
std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace report
