/*
 * Turns a received setup image into readable settings, written into the LoggerSetup record's own
 * fields and into LoggerWideSettings. decodeLogger clears the logger-wide change flags, then
 * decodes the start, the capabilities and the call-in settings; decodeCapabilities runs before
 * decodeCallIn, which is given r.firmwareNumber(w). decodeChannel and decodeController clear their
 * record's change flags before decoding, so a fresh read leaves nothing pending. The needs*
 * predicates check the firmware against a range to decide which extra blocks apply, and each block
 * is decoded from the image passed to the matching decode function.
 */
#include "decoders.h"

#include "alarm_values.h"
#include "analogue.h"
#include "encodings.h"
#include "firmware.h"
#include "image_layout.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

using namespace image_layout;
using encodings::formatText;
using encodings::readWord;

namespace {

// Appends bytes (line, first..last) to text until a zero byte; true when no zero was met.
bool appendText(const LoggerSetup& r, int line, int first, int last, std::string& text) {
    // Returns false at the first zero byte. Callers go on to the next line only when all bytes
    // were non-zero, for example when all 12 payload bytes are filled.
    for (int byte = first; byte <= last; ++byte) {
        const std::uint8_t b = r.byteAt(line, byte);
        if (b == 0) return false;
        text += static_cast<char>(b);
    }
    return true;
}

// Text from (line, byte) to the first zero or the end of the image.
std::string textToZero(const LoggerSetup& r, int line, int byte) {
    std::string text;
    // Reads straight through the image by absolute position, line * LineSize + byte, so the text
    // can run across line ends until a zero byte or ImageSize.
    for (int pos = line * LoggerSetup::LineSize + byte; pos < LoggerSetup::ImageSize; ++pos) {
        const std::uint8_t b = r.image()[static_cast<std::size_t>(pos)];
        if (b == 0) break;
        text += static_cast<char>(b);
    }
    return text;
}

// The location is the 12 bytes of line 10, continued by line 11 when line 10 is full.
// The bytes are read up to a zero; the image itself is left as received.
std::string decodeLocation(const LoggerSetup& r) {
    std::string text;
    if (appendText(r, LocationLine, PayloadFirst, PayloadLast, text))
        appendText(r, LocationLine + 1, PayloadFirst, PayloadLast, text);
    return text;
}

void decodeCapabilities(const LoggerSetup& r, LoggerWideSettings& w) {
    // Every capability field is reset first, so values decoded for an earlier logger do not
    // survive. Families that return early keep the 60000 ms defaults.
    w.hasSamplingInterval = w.firmwareA = w.firmwareB = w.hasDisplayOptions = 0;
    w.allowsStartStop = w.hasProfiling = 0;
    w.fastestNormalMs = w.fastestStartStopMs = 60000;
    const int f = r.byteAt(ConfigLine, CapabilityByte);
    if (r.isMultiChannelFamily()) {
        w.fastestNormalMs = w.fastestStartStopMs = 10000;
        w.hasDisplayOptions = f & 1;
        // The firmware word is read only when bit 0 of the capability byte is set; otherwise the
        // fixed UnnumberedMultiChannel number is used.
        w.firmwareA = (f & 1) != 0 ? readWord(r, FirmwareLine, FirmwareByte) : firmware::UnnumberedMultiChannel;
        // Firmware inside the display gap loses display options, even when bit 0 is set.
        if (w.firmwareA >= firmware::DisplayGapFirst && w.firmwareA <= firmware::DisplayGapLast)
            w.hasDisplayOptions = 0;
        if (w.firmwareA > firmware::Profiling) w.hasProfiling = 1;
        if (w.firmwareA > firmware::LastBlockFirmware) w.hasProfiling = w.hasDisplayOptions = 0;
        if (w.firmwareA > firmware::StartStopAndChannelSelect) {
            w.allowsStartStop = 1;
            w.hasSamplingInterval = (f >> 2) & 1;
            // If bit 5 or bit 6 is set, normal logging can run every 1000 ms. Start-stop is 1000
            // ms when bit 6 is set and 100 ms otherwise. Example: f = 0x20 gives 1000 and 100.
            if ((f & 0x60) != 0) {
                w.fastestNormalMs = 1000;
                w.fastestStartStopMs = (f & 0x40) != 0 ? 1000 : 100;
            }
        }
        return;
    }
    // The low six bits of the family byte form the high byte and the channels-fitted byte forms
    // the low byte. Example: 0x0C and 0x1C give 12 * 256 + 28 = 3100.
    const int t =
        (r.byteAt(FamilyLine, FamilyByte) & 0x3F) * 256 + r.byteAt(FamilyLine, ChannelsFittedByte);
    if (t >= 9999) return;
    w.hasDisplayOptions = 1;
    // Only values strictly between 3000 and 9998 go on to read firmwareB. Values from 9999 up get
    // no display options at all.
    if (t <= 3000 || t >= 9998) return;
    w.firmwareB = readWord(r, FirmwareLine, FirmwareByte);
    if (w.firmwareB == firmware::MisreadNumber) w.firmwareB = firmware::MisreadNumberMeans;
    const int inputs = (r.byteAt(ConfigLine, ConfigByte) >> 4) & 3;
    if (inputs == 1 || inputs == 2) w.hasSamplingInterval = (f >> 2) & 1;
    // Any non-zero firmwareB drops display options and sets 5000 ms. Later firmware raises both
    // rates to 1000 ms, and start-stop reaches 10 ms only when bits 5 and 6 are both set.
    if (w.firmwareB != 0) {
        w.hasDisplayOptions = 0;
        w.fastestNormalMs = w.fastestStartStopMs = 5000;
    }
    if (w.firmwareB > firmware::StartStopOtherFamily) {
        w.allowsStartStop = 1;
        w.fastestNormalMs = w.fastestStartStopMs = 1000;
    }
    if (w.firmwareB > firmware::FastStartStopOtherFamily && (f & 0x60) == 0x60) w.fastestStartStopMs = 10;
}

void decodeCallIn(const LoggerSetup& r, LoggerWideSettings& w, int firmwareNumber) {
    w.hostNumber.clear();
    if (appendText(r, 8, 5, 13, w.hostNumber)) appendText(r, 9, 2, 8, w.hostNumber);
    w.firstCallInTime = encodings::timeText(imageByte(r, FirstCallInHour), imageByte(r, FirstCallInMinute));
    w.secondCallInTime = encodings::timeText(imageByte(r, SecondCallInHour), imageByte(r, SecondCallInMinute));
    const std::uint8_t days = imageByte(r, CallInDays);
    // Bit 6 becomes day 0 and bit 0 becomes day 6. Bit 7 is not a day; it selects the trigger
    // below.
    for (int k = 0; k < 7; ++k) w.callInDays[static_cast<std::size_t>(k)] = (days >> (6 - k)) & 1;

    const std::uint8_t random = imageByte(r, RandomHours);
    w.randomHours = random;
    // Above HubBits only the low two bits are hours, because the upper bits hold the hub flag and
    // the listen value. Between the two firmware limits, values above 3 are cut to 3.
    if (firmwareNumber > firmware::HubBits) {
        w.randomHours = random & 3;
    } else if (firmwareNumber > firmware::RandomHoursLimit && w.randomHours > 3) {
        w.randomHours = 3;
        w.callInChanged = 1;  // the corrected value goes out with the next send
    }
    const std::uint8_t callFlags = imageByte(r, CallFlags);
    w.routingNumber = callFlags & 0x0F;
    w.fullSms = (callFlags >> 7) & 1;
    const bool hub = (random & 0x20) != 0 && firmwareNumber > firmware::HubBits;
    w.hasHub = hub ? 1 : 0;
    // The listen value is the top two bits of the random-hours byte.
    w.hubListen = hub ? random >> 6 : 0;
    w.callType = (callFlags >> 6) & 1;
    // Bit 5 of the call flags forces trigger 0. Otherwise newer firmware takes trigger 2 or 1 from
    // bit 7 of the days byte, and older firmware always uses 1.
    if ((callFlags & 0x20) != 0)
        w.trigger = 0;
    else if (firmwareNumber > firmware::TwoTimesTrigger)
        w.trigger = (days & 0x80) != 0 ? 2 : 1;
    else
        w.trigger = 1;
    // The bit is inverted: a clear bit 4 means call-in is on.
    w.callInOn = (callFlags & 0x10) == 0 ? 1 : 0;
    w.messagesLeft = formatText("%u", imageByte(r, MessagesLeft));
}

}  // namespace

std::string decodeIdentity(const LoggerSetup& r) {
    if (r.byteAt(IdentityLine, 2) == '#') return textToZero(r, 15, 2);
    std::string id;
    id += static_cast<char>(r.byteAt(IdentityLine, 2));
    id += static_cast<char>(r.byteAt(IdentityLine, 3));
    return id + formatText("%02X%02X", r.byteAt(IdentityLine, 4), r.byteAt(IdentityLine, 5));
}

SetupCheck decodeLogger(const LoggerSetup& r, LoggerWideSettings& w) {
    // startMode stays 0 unless the stored start date turns out invalid.
    w.alarmNumberChanged = w.callInChanged = w.loggingIntervalChanged = 0;
    w.samplingIntervalChanged = w.startChanged = w.clockSetRequested = 0;
    w.startMode = 0;

    const std::uint8_t config = r.byteAt(ConfigLine, ConfigByte);
    // startStopMode keeps the raw bit value, 8 or 0, not 1 or 0.
    w.startStopMode = config & 8;
    w.loggingIntervalCode = config & 7;
    w.samplingIntervalCode = imageByte(r, SamplingInterval) & 7;

    // Byte 3 of the start line is the hour, byte 2 the minute, and bytes 4..6 hold day, month and
    // year.
    w.startTimeText = encodings::timeText(r.byteAt(StartLine, 3), r.byteAt(StartLine, 2));
    const auto start = encodings::checkDate(
        {r.byteAt(StartLine, 4), r.byteAt(StartLine, 5), r.byteAt(StartLine, 6)});
    if (!start.valid) w.startMode = 1;  // the next send rewrites the start
    w.startDate = encodings::calendarDate(start.date);

    decodeCapabilities(r, w);
    decodeCallIn(r, w, r.firmwareNumber(w));
    w.prePowerCode = r.byteAt(StartLine, PrePowerByte);

    // Only the multi-channel family is checked; every other family is reported Valid.
    return r.isMultiChannelFamily() ? checkSetup(r, w) : SetupCheck::Valid;
}

SetupCheck checkSetup(const LoggerSetup& r, const LoggerWideSettings& w) {
    if (!r.isMultiChannelFamily()) return SetupCheck::Valid;
    const int fitted = r.byteAt(FamilyLine, ChannelsFittedByte);
    const int options = r.byteAt(ConfigLine, ChannelOptionByte);
    // The options must be a subset of the fitted bits, and at least one channel must be fitted.
    // Example: fitted 0x05 with options 0x04 passes, but options 0x02 is Invalid.
    if ((options & ~fitted) != 0 || fitted == 0) return SetupCheck::Invalid;
    if (r.controllerMode() == 0 && w.firmwareA > firmware::GaplessChannels) {
        // Even bits are pulse channels and odd bits are analogue channels, and each kind must fill
        // from the lowest bit with no gap: pulses 0x05 pass, pulses 0x04 alone fail.
        const int pulses = fitted & 0x55;
        const int analogues = fitted & 0xAA;
        const bool pulsesInOrder = pulses == 0x00 || pulses == 0x01 || pulses == 0x05;
        const bool analoguesInOrder =
            analogues == 0x00 || analogues == 0x02 || analogues == 0x0A || analogues == 0x2A;
        if (!pulsesInOrder || !analoguesInOrder) return SetupCheck::Invalid;
    }
    return SetupCheck::Valid;
}

void decodeChannel(LoggerSetup& r, const LoggerWideSettings& w) {
    auto& f = r.flags_;
    f.alarmsChanged = f.profileA1Changed = f.profileA2Changed = f.profileB1Changed =
        f.profileB2Changed = 0;
    f.locationChanged = f.meterTotalChanged = f.calibrationChanged = f.configChanged = 0;
    f.pulseScaleChanged = f.idChanged = f.clockTrimChanged = 0;

    r.locationText_ = decodeLocation(r);
    r.loggerIdText_ = decodeIdentity(r);
    r.clockTrim_ = r.byteAt(StartLine, ClockTrimByte);

    const std::uint8_t sensor = imageByte(r, Sensor);
    r.analogueFitted_ = sensor >> 7;
    // Bit 7 of the sensor byte means an analogue is fitted. Without one, the kind is 1 and the
    // type is 2, and input codes 0 or 3 force the type to 0.
    r.sensorKind_ = r.analogueFitted_ != 0 ? sensor & 0x7F : 1;
    r.analogueType_ = r.analogueFitted_ != 0 ? imageByte(r, AnalogueType) : 2;
    const int inputs = (r.byteAt(ConfigLine, ConfigByte) >> 4) & 3;
    if (inputs == 0 || inputs == 3) r.analogueType_ = 0;

    const bool hasController = r.controllerMode() != 0;
    const long knee = readWord(r, CalibrationLine, 2);
    const long zeroPoint = readWord(r, CalibrationLine, 7);
    // For kind 2 the range is the zero-point word in decimal, and the offset is the BCD value
    // times 0.001, so 1250 shows as "1.250".
    if (r.analogueFitted_ != 0 && r.sensorKind_ == 2) {
        r.rangeText_ = formatText("%u", static_cast<unsigned>(zeroPoint));
        r.offsetText_ = formatText(
            "%.3f", static_cast<double>(encodings::readBcd(r, CalibrationLine, 11, 6)) * 0.001);
    } else if (r.analogueFitted_ != 0 && (r.sensorKind_ == 0 || r.sensorKind_ == 3)) {
        const std::string range = analogue::sensorRangeText(r);
        // With a zero knee or a " BAD" range, the range shows " BAD" and the offset text is left
        // as it was.
        if (knee == 0 || range == " BAD") {
            r.rangeText_ = " BAD";
        } else {
            r.rangeText_ = range;
            r.offsetText_ = formatText("%.1f", analogue::sensorOffset(r, r.sensorKind_ == 0));
        }
    } else {
        r.rangeText_ = analogue::fullScaleText(r, false);
    }

    const bool extendedPulseType =
        !hasController || r.firmwareNumber(w) > firmware::StartStopAndChannelSelect;
    // An 'X' at byte 4 of the extra line marks an explicit pulse type at byte 5. Otherwise a set
    // config bit 4 means type 0.
    if (extendedPulseType && r.byteAt(ExtraLine, 4) == 'X')
        r.pulseType_ = r.byteAt(ExtraLine, 5);
    else
        r.pulseType_ = (r.byteAt(ConfigLine, ConfigByte) & 0x10) != 0 ? 0 : 1;

    const std::uint16_t zero = readWord(r, ExtraLine, 2);
    // Type 6 keeps its sign in bit 15: 0x8064 decodes as negative with magnitude 100.
    const bool signedZero = r.analogueType_ == 6;
    r.analogueZeroNegative_ = signedZero ? zero >> 15 : 0;
    r.analogueZero_ = signedZero ? zero & 0x7FFF : zero;
}

void decodeAlarms(LoggerSetup& r, LoggerWideSettings& w) {
    r.pulseValueA_ = readWord(r, 5, 12);
    r.pulseValueB_ = readWord(r, 6, 2);
    r.analogueValueA_ = readWord(r, 5, 6);
    r.analogueValueB_ = readWord(r, 5, 8);
    r.pulseDelay_ = imageByte(r, PulseDelay);
    r.analogueDelay_ = imageByte(r, AnalogueDelay);
    // A zero first byte of the alarm number means no alarms. Both modes become 0 and w.alarmNumber
    // is left unchanged; the values and delays above are still read.
    if (imageByte(r, AlarmNumberFirst) == 0) {
        r.pulseAlarmMode_ = r.analogueAlarmMode_ = 0;
        return;
    }
    r.pulseAlarmMode_ = alarmModeOfBits(imageByte(r, PulseAlarmBits), r.isMultiChannelFamily());
    r.analogueAlarmMode_ = alarmModeOfBits(imageByte(r, AnalogueAlarmBits), r.isMultiChannelFamily());
    std::string number;
    if (appendText(r, 6, 5, 13, number)) appendText(r, 7, 2, 10, number);
    // Outside the multi-channel family only the first nine characters are shown, followed by " ...
    // ".
    if (!r.isMultiChannelFamily()) number = number.substr(0, 9) + " ... ";
    w.alarmNumber = number;
}

void decodeController(LoggerSetup& r) {
    auto& f = r.flags_;
    f.locationChanged = f.idChanged = 0;
    f.controllerParamsChanged = f.controllerTimeChanged = f.controllerSetpointChanged = 0;
    f.controllerLimitChanged = f.controllerDatesChanged = f.controllerWindowChanged = 0;

    r.loggerIdText_ = decodeIdentity(r);
    r.locationText_ = decodeLocation(r);
    // The logger's bytes never give the target and the minimum pressure. What a
    // record held before this read may be another logger's, or a value sent but
    // never acknowledged: both are unknown again.
    r.controllerSetpointText_.clear();
    r.controllerLimitText_.clear();

    const std::uint8_t p = imageByte(r, ControllerOptions);
    // Each of the three option bits is inverted: a clear bit stores 1. Bits 4..6 give the fourth
    // parameter, 0..7.
    r.controllerParams_[1] = (p & 0x01) == 0 ? 1 : 0;
    r.controllerParams_[2] = (p & 0x02) == 0 ? 1 : 0;
    r.controllerParams_[0] = (p & 0x80) == 0 ? 1 : 0;
    r.controllerParams_[3] = (p >> 4) & 7;
    r.controllerDuration_ = imageByte(r, ControllerDuration);
    r.controllerTimeText_ = encodings::controllerDurationText(r.controllerDuration_);

    for (int i = 0; i < LoggerSetup::ProfilePointCount; ++i) {
        // Point 0 sits in line 12 bytes 10..13, then three points per line 13..15.
        const int line = i == 0 ? 12 : 13 + (i - 1) / 3;
        const int byte = i == 0 ? 10 : 2 + 4 * ((i - 1) % 3);
        auto& point = r.profilePoints_[static_cast<std::size_t>(i)];
        // Words are little-endian: bytes 0x1E and 0x05 give 0x051E = 1310, which reads as 13:10.
        point.first =
            static_cast<std::uint32_t>(r.byteAt(line, byte) | r.byteAt(line, byte + 1) << 8);
        point.second =
            static_cast<std::uint32_t>(r.byteAt(line, byte + 2) | r.byteAt(line, byte + 3) << 8);
    }
}

namespace {
// The lower bound is exclusive and the upper bound inclusive.
bool firmwareAbove(const LoggerSetup& r, const LoggerWideSettings& w, int above, int last) {
    const int firmwareNumber = r.firmwareNumber(w);
    return firmwareNumber > above && firmwareNumber <= last;
}

std::string fixedText(const LoggerSetup& r, int line) {
    std::string text;
    // Reads only the one line, whether or not it was full.
    appendText(r, line, PayloadFirst, PayloadLast, text);
    return text;
}
}  // namespace

bool needsNumbers(const LoggerSetup& r, const LoggerWideSettings& w) {
    return firmwareAbove(r, w, firmware::NumbersBlock, firmware::LastBlockFirmware);
}
bool needsSignalRecord(const LoggerSetup& r, const LoggerWideSettings& w) {
    return firmwareAbove(r, w, firmware::SignalRecordBlock, firmware::LastBlockFirmware);
}
bool needsCounters(const LoggerSetup& r, const LoggerWideSettings& w) {
    return firmwareAbove(r, w, firmware::CountersBlock, firmware::CountersBlockLast);
}
bool needsHubRecords(const LoggerSetup& r, const LoggerWideSettings& w) {
    return firmwareAbove(r, w, firmware::HubRecordsBlock, firmware::LastBlockFirmware);
}
bool needsProfiles(const LoggerSetup& r, const LoggerWideSettings& w) {
    return firmwareAbove(r, w, firmware::Profiling, firmware::LastBlockFirmware);
}

void decodeNumbers(const LoggerSetup& s, LoggerWideSettings& w) {
    w.voiceNumber = fixedText(s, 0);
    w.dataNumber = fixedText(s, 1);
}

void decodeSignalRecord(const LoggerSetup& s, LoggerWideSettings& w) {
    std::size_t k = 0;
    for (int line = 0; line <= 8; ++line) {
        const int last = line == 8 ? 5 : PayloadLast;
        for (int byte = PayloadFirst; byte <= last; ++byte)
            w.signalSamples[k++] = s.byteAt(line, byte);
    }
}

void decodeCounters(const LoggerSetup& s, LoggerWideSettings& w) {
    w.messageCountA = readWord(s, 0, 2);
    w.messageCountB = readWord(s, 0, 4);
    w.lastError = imageByte(s, LastError);
}

void decodeHubRecords(const LoggerSetup& s, LoggerWideSettings& w) {
    std::size_t k = 0;
    for (int line = 0; line <= 2; ++line) {
        const int last = line == 2 ? 10 : PayloadLast;
        for (int byte = PayloadFirst; byte <= last; ++byte)
            w.hubRecords[k++] = s.byteAt(line, byte);
    }
}

void decodeProfiles(const LoggerSetup& s, LoggerWideSettings& w) {
    for (int slot = 0; slot < LoggerWideSettings::ProfileSlotCount; ++slot) {
        std::size_t k = 0;
        for (int line = 4 * slot; line < 4 * slot + 4; ++line)
            for (int byte = PayloadFirst; byte <= PayloadLast; ++byte)
                w.alarmProfiles[static_cast<std::size_t>(slot)][k++] = s.byteAt(line, byte);
    }
    w.profilesRead = 1;
}

void takeCurrentChannel(const LoggerSetup& r, LoggerWideSettings& w) {
    // Only the low two bits are kept, giving a channel from 0 to 3.
    w.currentChannel = r.byteAt(ConfigLine, CurrentChannelByte) & 3;
}

CalendarTime loggerClock(const LoggerSetup& r, LoggerWideSettings& w) {
    const encodings::DateParts date{imageByte(r, ClockDay), imageByte(r, ClockMonth), imageByte(r, ClockYear)};
    // An invalid date requests a clock set, but the reference below is still built from it.
    if (!encodings::isValidDate(date)) w.clockSetRequested = 1;
    // Firmware number 0 has no seconds byte, so the seconds are taken as 0.
    const int second = r.firmwareNumber(w) == 0 ? 0 : r.byteAt(ConfigLine, 8);
    // Out-of-range parts of a bad clock carry as a calendar does; the set request
    // puts the logger right at the next send.
    w.clockReference = CalendarTime::fromParts(encodings::fullYearOfClock(date.year2), date.month,
                                               date.day, imageByte(r, ClockHour), imageByte(r, ClockMinute), second);
    return w.clockReference;
}
