/*
 * Keeps one channel's setup as a byte image plus decoded fields (types, alarm values, entered
 * texts) and a set of change flags. Setters check their input, write the image through the
 * image_layout places or the encodings helpers, and raise the flag of the group they changed. A
 * setter that finds the value unchanged usually returns early and raises no flag. The family code,
 * the firmware number from LoggerWideSettings and the fitted-channels byte decide the capabilities
 * and the choice lists. Calibration setters run in the order tryEncodeScaling, then
 * encodeConfiguration, then markCalibrationGroup.
 */
#include "logger_setup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "encodings.h"
#include "firmware.h"
#include "entry_checks.h"
#include "image_layout.h"
#include "logger_wide_settings.h"

using namespace image_layout;

// A fresh image is all blanks (0x20), not zeros.
LoggerSetup::LoggerSetup() { image_.fill(0x20); }

// A position outside the image reads as 0 instead of failing.
std::uint8_t LoggerSetup::byteAt(int line, int byte) const {
    return validPosition(line, byte) ? image_[line * LineSize + byte] : 0;
}

// Writes outside the image are dropped; any accepted write, even of the same value, clears
// untouched_.
void LoggerSetup::setByte(int line, int byte, std::uint8_t value) {
    if (!validPosition(line, byte)) return;
    image_[line * LineSize + byte] = value;
    untouched_ = 0;
}

// Only the image and untouched_ are copied; the decoded fields and the flags stay as they were.
void LoggerSetup::copyImageFrom(const LoggerSetup& other) {
    image_ = other.image_;
    untouched_ = other.untouched_;
}

// ---- logger family and capabilities ----

bool LoggerSetup::sameLogger(const LoggerSetup& a, const LoggerSetup& b) {
    for (int byte = 2; byte <= 5; ++byte)
        if (a.byteAt(1, byte) != b.byteAt(1, byte)) return false;
    return true;
}

bool LoggerSetup::isMultiChannelFamily() const {
    // The low six bits of the family byte are the family code, and three codes form the
    // multi-channel family.
    const int family = byteAt(FamilyLine, FamilyByte) & 0x3F;
    return family == 23 || family == 27 || family == 30;
}

int LoggerSetup::firmwareNumber(const LoggerWideSettings& wide) const {
    return isMultiChannelFamily() ? wide.firmwareA : wide.firmwareB;
}

int LoggerSetup::controllerMode() const {
    // Both the 255 mark and a known code are needed; any other code gives mode 0.
    if (!isMultiChannelFamily() || imageByte(*this, ControllerModeMark) != 255) return 0;
    switch (imageByte(*this, ControllerModeCode)) {
        case 252:
            return 1;
        case 254:
            return 2;
        default:
            return 0;
    }
}

int LoggerSetup::channelCount() const {
    if (!isMultiChannelFamily()) return 1;
    const int b = byteAt(FamilyLine, ChannelsFittedByte);
    if (b == 0) return 1;
    // Example: with b = 0x4C, bit 0x0C gives 2 and no 0x30 bit adds nothing; b is at least 64 and
    // there is no controller, so the count is 3.
    int count = (b & 0x0C) != 0 ? 2 : 1;
    if ((b & 0x30) != 0) ++count;
    if (b >= 64 && controllerMode() == 0) ++count;
    return count;
}

bool LoggerSetup::sendSelectsChannels(const LoggerWideSettings& wide) const {
    // True above firmware 665, with more than one channel, or with a controller fitted.
    return firmwareNumber(wide) > firmware::StartStopAndChannelSelect || channelCount() > 1 || controllerMode() != 0;
}

int LoggerSetup::channelAlarmBits(int channel, const LoggerWideSettings& wide) const {
    if (isMultiChannelFamily()) {
        if (channel < 0 || channel > 3) return 0;
        // Two bits per channel, so channel 2 reads bits 4..5; channels outside 0..3 give 0.
        return (byteAt(FamilyLine, ChannelsFittedByte) >> (2 * channel)) & 3;
    }
    if (firmwareNumber(wide) <= firmware::BothAlarmInputsUpTo) return 3;
    // Other families up to firmware 255 report both bits (3); later ones choose 2 or 1 from
    // configuration bit 0x10.
    return (imageByte(*this, Configuration) & 0x10) != 0 ? 2 : 1;
}

bool LoggerSetup::hasAlarmInput(const LoggerWideSettings& wide) const {
    for (int channel = 0; channel < channelCount(); ++channel)
        if ((channelAlarmBits(channel, wide) & 2) != 0) return true;
    return false;
}

// ---- alarms ----

namespace {
// Stores value and raises flag when it differs.
template <typename T, typename U>
void storeFlagged(T& stored, U value, int& flag) {
    // The comparison uses the value converted to T; a setter called with the stored value leaves
    // the flag as it was, and no path here clears it.
    if (stored == static_cast<T>(value)) return;
    stored = static_cast<T>(value);
    flag = 1;
}
}  // namespace

void LoggerSetup::setPulseAlarmMode(int mode) {
    storeFlagged(pulseAlarmMode_, mode, flags_.alarmsChanged);
}
void LoggerSetup::setPulseValueA(std::uint16_t count) {
    storeFlagged(pulseValueA_, count, flags_.alarmsChanged);
}
void LoggerSetup::setPulseValueB(std::uint16_t count) {
    storeFlagged(pulseValueB_, count, flags_.alarmsChanged);
}
void LoggerSetup::setPulseDelay(std::uint8_t delay) {
    storeFlagged(pulseDelay_, delay, flags_.alarmsChanged);
}
void LoggerSetup::setAnalogueAlarmMode(int mode) {
    storeFlagged(analogueAlarmMode_, mode, flags_.alarmsChanged);
}
void LoggerSetup::setAnalogueValueA(std::uint16_t count) {
    storeFlagged(analogueValueA_, count, flags_.alarmsChanged);
}
void LoggerSetup::setAnalogueValueB(std::uint16_t count) {
    storeFlagged(analogueValueB_, count, flags_.alarmsChanged);
}
void LoggerSetup::setAnalogueDelay(std::uint8_t delay) {
    storeFlagged(analogueDelay_, delay, flags_.alarmsChanged);
}

void LoggerSetup::setAlarmProfile(Profile which, LoggerWideSettings& wide, int slot,
                                  const std::array<std::uint16_t, 24>& counts) {
    // A slot outside the wide settings' range is ignored, with no flag raised.
    if (slot < 0 || slot >= LoggerWideSettings::ProfileSlotCount) return;
    std::array<std::uint8_t, LoggerWideSettings::ProfileSlotSize> bytes{};
    for (std::size_t hour = 0; hour < counts.size(); ++hour) {
        // Each hour's count is stored high byte first, so the 24 counts fill indexes 0..47.
        bytes[2 * hour] = static_cast<std::uint8_t>(counts[hour] >> 8);
        bytes[2 * hour + 1] = static_cast<std::uint8_t>(counts[hour] & 0xFF);
    }
    auto& stored = wide.alarmProfiles[static_cast<std::size_t>(slot)];
    // An unchanged profile raises no flag; otherwise only the flag of the named profile is raised.
    if (stored == bytes) return;
    stored = bytes;
    switch (which) {
        case Profile::A1:
            flags_.profileA1Changed = 1;
            break;
        case Profile::A2:
            flags_.profileA2Changed = 1;
            break;
        case Profile::B1:
            flags_.profileB1Changed = 1;
            break;
        case Profile::B2:
            flags_.profileB2Changed = 1;
            break;
    }
}

// ---- configuration and calibration ----

void LoggerSetup::markCalibrationGroup() {
    flags_.calibrationChanged = 1;
    flags_.configChanged = 1;
    flags_.pulseScaleChanged = 1;
}

void LoggerSetup::encodeConfiguration() {
    const bool pulse = pulseType_ != 0;
    const bool analogue = analogueType_ != 0;
    // Bits 4..5 record which inputs are used: both give 0x20, pulse only 0x00, analogue only 0x10,
    // and neither 0x30. Masking with 0x0F keeps bits 0..3 and rewrites 4..7.
    const int inputs = pulse && analogue ? 0x20 : pulse ? 0x00 : analogue ? 0x10 : 0x30;
    setImageByte(*this, Configuration, static_cast<std::uint8_t>((imageByte(*this, Configuration) & 0x0F) | inputs));

    if (pulseType_ >= 2) {
        setImageByte(*this, ExtendedPulseMark, 'X');
        setImageByte(*this, ExtendedPulseType, static_cast<std::uint8_t>(pulseType_));
    } else {
        for (int byte = 4; byte <= 13; ++byte) setByte(13, byte, 0);
    }
    if (analogueFitted_ != 0) setImageByte(*this, AnalogueType, static_cast<std::uint8_t>(analogueType_));
    // Types 5 and 6 store the analogue zero, with bit 7 of the high byte carrying the sign; other
    // types zero both bytes.
    if (analogueType_ == 5 || analogueType_ == 6) {
        setImageByte(*this, AnalogueZeroHigh,
                     static_cast<std::uint8_t>((analogueZero_ >> 8) | (analogueZeroNegative_ ? 0x80 : 0)));
        setImageByte(*this, AnalogueZeroLow, static_cast<std::uint8_t>(analogueZero_ & 0xFF));
    } else {
        setImageByte(*this, AnalogueZeroHigh, 0);
        setImageByte(*this, AnalogueZeroLow, 0);
    }
}

namespace {

struct Mantissa {
    long digits;  // 1000..9999
    int exponent;
};

// Brings m into 1000..10000 by powers of ten; nothing for a value that has no
// encoding (zero, negative, not finite).
std::optional<Mantissa> normaliseMantissa(double m) {
    // The negated test also rejects NaN.
    if (!(m > 0) || !std::isfinite(m)) return std::nullopt;
    int exponent = 0;
    while (m > 10000) {
        m /= 10;
        ++exponent;
    }
    while (m < 1000) {
        m *= 10;
        --exponent;
    }
    // Example: 0.5 is multiplied up to 5000 with exponent -4; 12345 becomes 1234.5 with exponent
    // 1, and rounds to 1235.
    long digits = static_cast<long>(m + 0.5);
    // 9999.5 and above would round to 10000, which four BCD digits store as 0000.
    if (digits >= 10000) {
        digits /= 10;
        ++exponent;
    }
    // The exponent is stored in one byte, so it is held to the signed range -128..127.
    if (exponent < -128 || exponent > 127) return std::nullopt;
    return Mantissa{digits, exponent};
}

constexpr int PressureType = 2;
constexpr double CountsPerUnit = 9803.921568627451;

}  // namespace

bool LoggerSetup::tryEncodeScaling(const std::string& rangeText, const std::string& offsetText,
                                   bool offsetEntered) {
    const double range = encodings::leadingNumber(rangeText);
    const double offset = encodings::leadingNumber(offsetText);
    // The knee word at calibration byte 2 scales both the offset and the span below.
    const long knee = encodings::readWord(*this, CalibrationLine, 2);
    const double pressureFactor = analogueType_ == PressureType ? 10.0 : 1.0;

    if (sensorKind_ == 0 || sensorKind_ == 3) {
        const long zeroPoint = encodings::readWord(*this, CalibrationLine, 7);
        const double o = offset * static_cast<double>(knee) * (sensorKind_ == 0 ? 0.05 : 0.1);
        const double zero = offsetEntered ? std::trunc(static_cast<double>(zeroPoint) + o + 0.5)
                                          : static_cast<double>(encodings::readWord(*this, 1, 12));
        if (!(zero >= 0 && zero <= 0xFFFF)) return false;
        const double span = static_cast<double>(zeroPoint + knee) - zero;
        // A zero or negative span or range yields an infinite, negative or zero value, which
        // normaliseMantissa refuses before anything is written.
        const auto m = normaliseMantissa(range / span * pressureFactor * CountsPerUnit);
        if (!m) return false;
        encodings::writeWord(*this, 1, 12, static_cast<std::uint16_t>(zero));
        encodings::writeBcd(*this, CalibrationLine, 4, 2, static_cast<std::uint64_t>(m->digits));
        // The same mantissa and exponent go to both halves of the calibration line.
        encodings::writeBcd(*this, CalibrationLine, 11, 2, static_cast<std::uint64_t>(m->digits));
        setByte(CalibrationLine, 6, static_cast<std::uint8_t>(m->exponent));
        setByte(CalibrationLine, 13, static_cast<std::uint8_t>(m->exponent));
    } else if (sensorKind_ == 2) {
        const double r = std::trunc(range + 0.5);
        const double o = std::trunc(offset * 1000 + 0.5);
        // r must fit a 16-bit word, and the 1..999999 bound keeps o, in thousandths, within six
        // digits.
        if (!(r >= 0 && r <= 0xFFFF) || !(o >= 1 && o <= 999999)) return false;
        // With a knee of 0 the value is infinite, or NaN when r is 0, and either is refused.
        const double m = r / static_cast<double>(knee) * (100000.0 / o) *
                         (analogueType_ == PressureType ? 1000 : 100);
        const auto mantissa = normaliseMantissa(m);
        if (!mantissa) return false;
        encodings::writeBcd(*this, CalibrationLine, 4, 2,
                            static_cast<std::uint64_t>(mantissa->digits));
        setByte(CalibrationLine, 6, static_cast<std::uint8_t>(mantissa->exponent));
        encodings::writeWord(*this, CalibrationLine, 7, static_cast<std::uint16_t>(r));
        encodings::writeBcd(*this, CalibrationLine, 11, 3, static_cast<std::uint64_t>(o));
    } else if (sensorKind_ != 1) {
        return true;  // other kinds have no scaling of their own
    }
    // Kind 1 has no scaling to encode, but it still marks the analogue input as fitted.
    analogueFitted_ = 1;
    setImageByte(*this, Sensor, static_cast<std::uint8_t>(0x80 | (sensorKind_ & 0x7F)));
    return true;
}

void LoggerSetup::setPulseType(int type) {
    // Each of these type setters does nothing, and raises no flag, when the value is unchanged.
    if (type == pulseType_) return;
    pulseType_ = type;
    encodeConfiguration();
    markCalibrationGroup();
}

void LoggerSetup::setAnalogueType(int type) {
    if (type == analogueType_) return;
    analogueType_ = type;
    tryEncodeScaling(rangeText_,
                     offsetText_);  // an unencodable text leaves the calibration as it was
    encodeConfiguration();
    markCalibrationGroup();
}

void LoggerSetup::setSensorKind(int kind) {
    if (kind == sensorKind_) return;
    sensorKind_ = kind;
    // The sensor byte is rewritten at once only when fitted; tryEncodeScaling may write it again.
    if (analogueFitted_ != 0) setImageByte(*this, Sensor, static_cast<std::uint8_t>(0x80 | (kind & 0x7F)));
    tryEncodeScaling(rangeText_, offsetText_);
    encodeConfiguration();
    markCalibrationGroup();
}

void LoggerSetup::setAnalogueZero(std::uint16_t zero, bool negative) {
    if (zero == analogueZero_ && static_cast<int>(negative) == analogueZeroNegative_) return;
    analogueZero_ = zero;
    analogueZeroNegative_ = negative ? 1 : 0;
    encodeConfiguration();
    markCalibrationGroup();
}

bool LoggerSetup::setRangeText(const std::string& text) {
    if (text == rangeText_) return true;
    // The encoding is tried with the new text before the text is stored, so a refused text changes
    // neither the text nor the image.
    if (!tryEncodeScaling(text, offsetText_)) return false;
    rangeText_ = text;
    encodeConfiguration();
    markCalibrationGroup();
    return true;
}

bool LoggerSetup::setOffsetText(const std::string& text) {
    if (text == offsetText_) return true;
    // Passing true makes the offset set a new zero point instead of keeping the stored one.
    if (!tryEncodeScaling(rangeText_, text, true)) return false;
    offsetText_ = text;
    encodeConfiguration();
    markCalibrationGroup();
    return true;
}

// ---- pulse scale, register, memory action, clock trim ----

bool LoggerSetup::setPulseDivisor(long divisor) {
    // The divisor must lie in 1..MaxCustomDivisor (2^30 - 1).
    if (divisor <= 0 || divisor > MaxCustomDivisor) return false;
    // The early return needs bit 0x10 as well, so a table divisor equal to this value is still
    // turned into a custom one.
    if (divisor == encodings::pulseDivisor(*this) && (imageByte(*this, PulseSelect) & 0x10) != 0) return true;
    const auto bytes = encodings::customDivisorBytes(divisor);
    setImageByte(*this, PulseSelect, static_cast<std::uint8_t>(imageByte(*this, PulseSelect) | 0x10));
    for (int i = 0; i < 4; ++i)
        setByte(CustomDivisorFirst.line, CustomDivisorFirst.byte + i, bytes[static_cast<std::size_t>(i)]);
    flags_.pulseScaleChanged = 1;
    return true;
}

bool LoggerSetup::setMeterTotalText(const std::string& text) {
    const long divisor = encodings::pulseDivisor(*this);
    const double total = encodings::leadingNumber(text);
    // Totals are compared as six-decimal text under the current divisor, so a total that reads the
    // same raises no flag.
    if (encodings::formatText("%.6f", total) == encodings::meterTotalText(*this, divisor))
        return true;
    const auto bytes = encodings::meterTotalBytes(total, divisor);
    // meterTotalBytes can refuse a total, and then nothing is written.
    if (!bytes) return false;
    bool differs = false;
    for (int i = 0; i < 6; ++i) {
        const std::uint8_t b = (*bytes)[static_cast<std::size_t>(i)];
        if (byteAt(MeterTotalFirst.line, MeterTotalFirst.byte + i) != b) differs = true;
        setByte(MeterTotalFirst.line, MeterTotalFirst.byte + i, b);
    }
    // The bytes are always written, but the flag is raised only when one of them differs.
    if (differs) flags_.meterTotalChanged = 1;
    return true;
}

void LoggerSetup::setMemoryAction(LoggerWideSettings& wide, int action) {
    const int mode = wide.startStopMode;
    wide.selectMemoryAction(action);
    // The configuration flag is raised only when the selection changed the start-stop mode.
    if (wide.startStopMode != mode) flags_.configChanged = 1;
}

void LoggerSetup::setClockTrim(int trim) {
    storeFlagged(clockTrim_, trim, flags_.clockTrimChanged);
}

std::string LoggerSetup::pulseValueText() const {
    // The divisor is held in thousandths: 10000 shows as "10.000".
    return encodings::formatText("%.3f", static_cast<double>(encodings::pulseDivisor(*this)) * 0.001);
}

std::optional<std::string> LoggerSetup::pulseValueProblem(const std::string& text) {
    return entry::decimalProblem(text, 0.001, static_cast<double>(MaxCustomDivisor) / 1000);
}

bool LoggerSetup::setPulseValueText(const std::string& text) {
    // Anything finer than thousandths is cut off, so "2.5" gives 2500 and "0.0009" gives 0, which
    // is refused.
    const double thousandths = std::trunc(encodings::leadingNumber(text) * 1000);
    if (!(thousandths >= 1 && thousandths <= MaxCustomDivisor)) return false;
    const long divisor = static_cast<long>(thousandths);
    if (divisor == encodings::pulseDivisor(*this)) return true;
    // The register text is taken under the old divisor before the divisor changes, then written
    // again under the new one, so the shown total stays the same.
    const std::string registerShown = encodings::meterTotalText(*this, encodings::pulseDivisor(*this));
    if (!setPulseDivisor(divisor)) return false;
    setMeterTotalText(registerShown);
    return true;
}

namespace {
struct FlowFactorScale {
    double scale;
    double ceiling;
};
constexpr int DepthType = 5;
constexpr int DefPressureType = 6;

std::optional<FlowFactorScale> flowFactorScale(int analogueType) {
    // Depth allows up to 65535 thousandths; Def Pressure stops at 32767 so that bit 7 of the high
    // byte stays free for the sign.
    if (analogueType == DepthType) return FlowFactorScale{1000, 65.535};
    if (analogueType == DefPressureType) return FlowFactorScale{10000, 3.2767};
    return std::nullopt;
}
}  // namespace

std::string LoggerSetup::flowFactorText() const {
    const auto f = flowFactorScale(analogueType_);
    // Types without a flow factor show an empty text.
    if (!f) return "";
    const double value = static_cast<double>(analogueZero_) / f->scale;
    return encodings::formatText("%g", analogueZeroNegative_ != 0 ? -value : value);
}

void LoggerSetup::setFlowFactorText(const std::string& text) {
    const auto f = flowFactorScale(analogueType_);
    if (!f) return;
    double value = encodings::leadingNumber(text);
    // A text whose number is not finite counts as 0.
    if (!std::isfinite(value)) value = 0;
    // Only Def Pressure has a sign bit; a negative Depth factor has no encoding.
    const bool negative = value < 0 && analogueType_ == DefPressureType;
    // Example: Depth "-2" is not negative here, so it clamps to 0; Def Pressure "-1.5" stores
    // 15000 with the sign set, and Depth "70" clamps to 65535.
    const double magnitude = std::min(std::max(negative ? -value : value, 0.0), f->ceiling);
    setAnalogueZero(static_cast<std::uint16_t>(std::lround(magnitude * f->scale)), negative);
}

std::uint8_t LoggerSetup::displayOptions() const { return byteAt(ConfigLine, ChannelOptionByte); }

void LoggerSetup::setDisplayOptions(std::uint8_t flags) {
    if (flags == displayOptions()) return;
    setByte(ConfigLine, ChannelOptionByte, flags);
    flags_.configChanged = 1;
}

void setSharedDisplayOptions(LoggerSetup& record, std::uint8_t flags, LoggerSetup* records, int recordCount) {
    record.setDisplayOptions(flags);
    // records[0] must exist; its channel count, capped by recordCount, limits how many records are
    // updated.
    const int channels = std::min(recordCount, records[0].channelCount());
    for (int i = 0; i < channels; ++i)
        if (&records[i] != &record) records[i].setByte(ConfigLine, ChannelOptionByte, flags);
}

// ---- identity ----

bool LoggerSetup::setLoggerIdText(const std::string& text, bool archiveMode) {
    if (text == loggerIdText_) return true;
    // In archive mode the text is accepted without being stored.
    if (archiveMode) return true;
    std::string compact;
    for (char c : text)
        if (c != ' ') compact += c;
    // The logger holds two characters and four hex digits; a longer text has no room.
    if (compact.size() > 6) return false;
    // The compacted text is padded on the left to six: "AB 12 3" becomes " AB123", whose first two
    // characters are blank or alphanumeric and whose last four, "B123", are hex digits.
    const std::string id = std::string(6 - compact.size(), ' ') + compact;
    for (int i = 0; i < 2; ++i) {
        const auto c = static_cast<unsigned char>(id[static_cast<std::size_t>(i)]);
        if (!std::isalnum(c) && c != ' ') return false;
    }
    for (int i = 2; i < 6; ++i)
        if (encodings::hexDigitValue(id[static_cast<std::size_t>(i)]) < 0) return false;
    storeFlagged(loggerIdText_, id, flags_.idChanged);
    return true;
}

// ---- choice lists ----

void LoggerSetup::rebuildChoices(int channel, const LoggerSetup& record0,
                                 const LoggerWideSettings& wide) {
    // Firmware majors 1 and 2 (numbers 256..767) leave type 0 out of each analogue list.
    const int major = record0.firmwareNumber(wide) >> 8;
    const bool smallRange = major == 1 || major == 2;
    if (analogueFitted_ == 0)
        analogueTypeChoices_ = smallRange ? std::vector<int>{2} : std::vector<int>{0, 2};
    else if (sensorKind_ == 2)
        analogueTypeChoices_ = smallRange ? std::vector<int>{2, 5} : std::vector<int>{0, 2, 5};
    else
        analogueTypeChoices_ = smallRange ? std::vector<int>{1, 2, 3, 4, 5, 6, 7}
                                          : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    if (record0.controllerMode() != 0) {
        pulseTypeChoices_ = {1};
    } else {
        pulseTypeChoices_ = {0, 1, 2};
        // Quadrature types need a second channel with bit 0 of its alarm bits; channel 0 is
        // offered 3 and channel 1 is offered 4.
        const bool quadrature =
            record0.channelCount() > 1 && (record0.channelAlarmBits(1, wide) & 1) != 0;
        if (quadrature && channel == 0) pulseTypeChoices_.push_back(3);
        if (quadrature && channel == 1) pulseTypeChoices_.push_back(4);
        pulseTypeChoices_.push_back(5);
    }

    intervalChoices_ = encodings::offeredIntervals(wide.startStopMode, wide.fastestNormalMs,
                                                   wide.fastestStartStopMs);
}

int LoggerSetup::controllerParam(int index) const {
    // Indexes 1..4 map to the stored 0..3, and any other index gives 0.
    return index >= 1 && index <= 4 ? controllerParams_[static_cast<std::size_t>(index - 1)] : 0;
}
