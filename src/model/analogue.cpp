/*
 * Reads the analogue calibration from fixed image lines and converts raw converter counts to
 * integer results, engineering values and text. countToResult applies a two-segment curve: slope
 * s1 up to the knee K above the zero count Z, then a second slope that reaches about s2*T at count
 * T. valueToCount runs that curve backwards in floating point after undoing the same tenth and
 * exponent scaling that valueScale applies. The text functions take full scale from
 * fullScaleResult and pass it, with the value, to formatSignificant, which keeps only the digits
 * the full scale supports.
 */
#include "analogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "encodings.h"
#include "image_layout.h"
#include "logger_setup.h"

namespace analogue {

namespace {

using encodings::readBcd4;
using encodings::readWord;

constexpr int CalibrationLine = 3;
constexpr int PressureType = 2;
constexpr std::uint8_t FittedVoltageSensor = 0x83;

// Maps 128..255 to -128..-1, so stored exponents can be negative.
int signedByte(std::uint8_t b) { return b < 128 ? b : b - 256; }

// K, T, T0, mantissas and exponents laid out as line 3 is, read from `line`.
Calibration calibrationOfLine(const LoggerSetup& s, int line) {
    Calibration cal;
    // The layout is the same on every calibration line: two-byte words and BCD mantissas, and
    // one-byte exponents.
    cal.knee = readWord(s, line, 2);
    cal.mantissa1 = readBcd4(s, line, 4);
    cal.exponent1 = signedByte(s.byteAt(line, 6));
    cal.zeroPoint = readWord(s, line, 7);
    cal.range = readWord(s, line, 9);
    cal.mantissa2 = readBcd4(s, line, 11);
    cal.exponent2 = signedByte(s.byteAt(line, 13));
    return cal;
}

}  // namespace

bool analogueRowConfigured(const LoggerSetup& setup) {
    return (setup.byteAt(image_layout::ConfigLine, image_layout::ConfigByte) & 0xF0) != 0;
}

Calibration calibrationFromImage(const LoggerSetup& s) {
    Calibration cal = calibrationOfLine(s, CalibrationLine);
    cal.zero = readWord(s, 1, 12);
    cal.kneeIsRange = image_layout::imageByte(s, image_layout::Sensor) == FittedVoltageSensor;
    cal.wideRange = s.byteAt(CalibrationLine, 9) >= 16;
    return cal;
}

std::optional<long> countToResult(const Calibration& cal, long raw) {
    if (raw == NoReading) return std::nullopt;
    const long long k = cal.knee;
    const long long t = cal.kneeIsRange ? cal.knee : cal.range;
    // Each mantissa is scaled by 5.1 with rounding. For example, M1 = 1000 gives s1 = (51000 + 5)
    // / 10 = 5100.
    const long long s1 = (cal.mantissa1 * 51LL + 5) / 10;
    const long long s2 = (cal.mantissa2 * 51LL + 5) / 10;
    // A knee above the range, or a zero slope, gives a result of 0 rather than nothing. A mean
    // only needs s1, because its knee equals its range.
    if (k > t || s1 == 0 || (s2 == 0 && !cal.mean)) return 0L;
    // The distance from Z is taken without sign and the sign is restored at the end, so the curve
    // is symmetric about Z.
    long long d = raw >= cal.zero ? raw - cal.zero : cal.zero - raw;
    // A one-count distance counts as zero, so Z ± 1 reads as 0.
    if (d == 1) d = 0;
    long long p = 0;
    // A single slope applies at or below the knee, or when the knee and range coincide.
    if (k == t || d <= k) {
        p = s1 * d;
    } else {
        const long long b = s1 * k;
        // The second slope runs from s1*K at the knee to about s2*T at count T. Adding half of T -
        // K before dividing rounds it to the nearest integer.
        const long long slope2 = ((t - k) / 2 + s2 * t - b) / (t - k);
        p = (d - k) * slope2 + b;
    }
    // p is in 1/500 of a result and is rounded to nearest. For example, s1 = 5100 and d = 100 give
    // p = 510000 and a result of 1020.
    long long result = (p + 250) / 500;
    if (raw < cal.zero) result = -result;
    return static_cast<long>(result);
}

std::optional<ImageReading> readingFromImage(const LoggerSetup& s, CountSource source) {
    // Each source reads its own count word. SecondReading and Mean also replace the calibration
    // with the one on their own lines.
    Calibration cal = calibrationFromImage(s);
    long raw = 0;
    switch (source) {
        case CountSource::Reading:
            raw = readWord(s, 1, 10);
            break;
        case CountSource::SecondReading:
            cal = calibrationOfLine(s, 6);
            cal.zero = readWord(s, 2, 12);
            raw = readWord(s, 2, 10);
            break;
        case CountSource::Mean: {
            const long samples = image_layout::imageByte(s, image_layout::MeanSamples);
            // Zero samples give no reading instead of a division by zero.
            if (samples == 0) return std::nullopt;
            cal = calibrationOfLine(s, 5);
            cal.zero = readWord(s, 4, 8);
            cal.knee = cal.range = 1;
            // A knee equal to the range forces the single-slope branch, and mean lets mantissa2 be
            // 0.
            cal.mean = true;
            raw = (static_cast<long>(readWord(s, 0, 8)) * 256 + samples / 2 + image_layout::imageByte(s, image_layout::MeanSumLow)) /
                  samples;
            break;
        }
        case CountSource::Line4Count:
            raw = readWord(s, 4, 12);
            break;
        case CountSource::AlarmValueA:
            raw = readWord(s, 5, 6);
            break;
        case CountSource::AlarmValueB:
            raw = readWord(s, 5, 8);
            break;
    }
    // 0xFFFF read from any source gives nothing here.
    const auto result = countToResult(cal, raw);
    if (!result) return std::nullopt;
    return ImageReading{*result, cal};
}

bool usesTenthScale(const LoggerSetup& s, bool hasController) {
    return hasController || s.analogueFitted() == 0 || s.analogueType() == PressureType;
}

namespace {
bool usesExponent(const LoggerSetup& s, bool hasController) {
    // The exponent applies only to a fitted input outside the controller, which are exactly the
    // cases where the tenth does not come from the first two conditions.
    return s.analogueFitted() != 0 && !hasController;
}
}  // namespace

double valueScale(const LoggerSetup& s, const Calibration& cal, bool hasController) {
    // Results are hundredths, so the scale starts at 0.01. For example, a fitted non-pressure
    // input with E1 = -1 gives 0.001.
    double scale = 0.01;
    if (usesTenthScale(s, hasController)) scale *= 0.1;
    if (usesExponent(s, hasController)) scale *= std::pow(10.0, cal.exponent1);
    return scale >= 1e29 ? 0.0 : scale;
}

std::optional<double> countToValue(const LoggerSetup& s, bool hasController, long raw) {
    const Calibration cal = calibrationFromImage(s);
    const auto result = countToResult(cal, raw);
    if (!result) return std::nullopt;
    return static_cast<double>(*result) * valueScale(s, cal, hasController);
}

std::uint16_t valueToCount(const LoggerSetup& s, bool hasController, double value) {
    const Calibration cal = calibrationFromImage(s);
    // The steps of countToValue are undone in reverse: first the tenth and exponent scaling, then
    // the two segments.
    if (usesTenthScale(s, hasController)) value *= 10;
    // The exponent is undone under the same condition the value display applies it,
    // so that a value shown and typed back gives the same count.
    if (usesExponent(s, hasController)) value *= std::pow(10.0, -cal.exponent1);
    // A knee above the range T, or either mantissa at zero, gives count 0.
    if (!(cal.knee <= cal.range && cal.mantissa1 != 0 && cal.mantissa2 != 0)) return 0;
    const double k = static_cast<double>(cal.knee);
    const double t = static_cast<double>(cal.range);
    // The value is rounded to a whole number of result units before it is scaled.
    const double x = std::floor(value + 0.5) * 0.00980392156862745;
    const double y1 = static_cast<double>(cal.mantissa1) * k * 1e-6;
    double count = 0;
    // Values past the knee's value y1 map through the second segment, starting at count Z + K.
    // Others map through the first slope from Z.
    if (cal.knee != cal.range && x > y1) {
        const double slope = (t - k) / (static_cast<double>(cal.mantissa2) * t * 1e-6 - y1);
        count = static_cast<double>(cal.zero) + k + std::floor(slope * (x - y1) + 0.5);
    } else {
        count = static_cast<double>(cal.zero) +
                std::floor(x * 1e6 / static_cast<double>(cal.mantissa1) + 0.5);
    }
    // Non-finite counts and counts at or below zero give 0.
    if (!std::isfinite(count) || count <= 0) return 0;
    return static_cast<std::uint16_t>(std::min(count, 65534.0));
}

long fullScaleResult(const Calibration& cal) {
    return countToResult(cal, cal.wideRange ? WideFullScaleCount : FullScaleCount).value_or(0);
}

namespace {

// Adds one to the digit at `pos`, carrying leftwards through '9's and over the
// decimal point; a carry into a space writes '1', into a '-' writes '1' and
// moves the sign one place left (into the space there, or in front).
void roundUpAt(std::string& text, int pos) {
    // Walks left from pos, skipping the point and turning each '9' into '0' until a digit can take
    // the carry.
    while (pos >= 0) {
        char& c = text[static_cast<std::size_t>(pos)];
        if (c == '.') {
            --pos;
        } else if (c == '9') {
            c = '0';
            --pos;
        } else if (c >= '0' && c <= '8') {
            ++c;
            return;
        } else if (c == '-') {
            c = '1';
            // A carry into the sign turns "-9" rounded at index 1 into "-10": the '-' becomes '1'
            // and a new '-' is inserted in front.
            if (pos > 0)
                text[static_cast<std::size_t>(pos) - 1] = '-';
            else
                text.insert(text.begin(), '-');
            return;
        } else {
            c = '1';
            return;
        }
    }
    // Running off the start means every digit was a carried 9. For example, "99.9" rounded at its
    // last digit becomes "100.0".
    text.insert(text.begin(), '1');
}

std::string fixed30(double v) {
    // 512 bytes hold even the widest double printed with %f: about 309 integer digits, a sign, the
    // point and 30 decimals.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%61.30f", v);
    return buffer;
}

}  // namespace

std::string formatSignificant(double value, double fullScale, bool wideRange) {
    // Infinities and NaN are printed with %g and no digit limit.
    if (!std::isfinite(value) || !std::isfinite(fullScale))
        return encodings::formatText("%g", value);
    // Positions are counted from the decimal point, which "%61.30f" puts at index
    // 30 for any value below 1e30; larger values simply move it right.
    const std::string full = fixed30(fullScale);
    const int fullPoint = static_cast<int>(full.find('.'));
    // The first non-zero digit of full scale decides how many characters are kept. A zero full
    // scale has no such digit, so the whole text is kept.
    const auto first = full.find_first_of("123456789");
    std::string text = fixed30(value);
    const int point = static_cast<int>(text.find('.'));
    const int length = static_cast<int>(text.size());
    int n = length;
    if (first != std::string::npos) {
        // i is the first significant digit's offset from the point; for example, the 1 of 123.4 is
        // at -3.
        const int i = static_cast<int>(first) - fullPoint;  // relative to the point
        // Four digits are kept, five on a wide range. For example, full scale 123.4 gives n =
        // point + 2, which keeps one decimal.
        n = i + (wideRange ? 5 : 4);
        // When the kept digits straddle the point, the point itself takes one character, so one
        // more is kept.
        if (i > (wideRange ? -5 : -4) && i < 0) ++n;
        n += point;
    }
    // Clamping keeps the cut inside the text for very large or very small full scales.
    n = std::clamp(n, 0, length);
    // When the kept digits end just before the point, the digit after the point
    // decides the rounding (1234.56 with four digits shows 1235).
    const int decider = n < length && text[static_cast<std::size_t>(n)] == '.' ? n + 1 : n;
    if (decider < length && text[static_cast<std::size_t>(decider)] >= '5' &&
        text[static_cast<std::size_t>(decider)] <= '9') {
        const std::size_t before = text.size();
        // Rounding up may insert a '1' or '-' at the front, which moves the cut by the same
        // amount.
        roundUpAt(text, n - 1);
        const int grown = static_cast<int>(text.size() - before);
        n += grown;
    }
    const int pointNow = static_cast<int>(text.find('.'));
    // Integer digits between the cut and the point become zeros. For example, full scale 12345
    // keeps four digits, so 12345 rounds and shows as 12350.
    for (int pos = n; pos < pointNow; ++pos) text[static_cast<std::size_t>(pos)] = '0';
    // Cutting at no less than the point drops the decimals, point included, when none are kept.
    text.resize(static_cast<std::size_t>(std::max(n, pointNow)));
    const auto start = text.find_first_not_of(' ');
    // Leading padding spaces are stripped; a text of spaces alone gives an empty string.
    return start == std::string::npos ? std::string() : text.substr(start);
}

namespace {
constexpr const char* BadText = " BAD";

std::optional<double> fullScaleValue(const LoggerSetup& s, bool hasController, Calibration& cal) {
    // cal is filled before the check, so callers can read wideRange from it.
    cal = calibrationFromImage(s);
    const long full = fullScaleResult(cal);
    if (full == 0) return std::nullopt;
    return static_cast<double>(full) * valueScale(s, cal, hasController);
}
}  // namespace

std::string formatValue(const LoggerSetup& s, bool hasController, double value) {
    Calibration cal;
    const auto full = fullScaleValue(s, hasController, cal);
    if (!full) return BadText;
    return formatSignificant(value, *full, cal.wideRange);
}

std::string fullScaleText(const LoggerSetup& s, bool hasController) {
    Calibration cal;
    const auto full = fullScaleValue(s, hasController, cal);
    if (!full) return BadText;
    return formatSignificant(*full, *full, cal.wideRange);
}

std::string sensorRangeText(const LoggerSetup& s) {
    Calibration cal;
    const auto full = fullScaleValue(s, false, cal);
    if (!full) return BadText;
    const auto range = countToResult(cal, cal.zeroPoint + cal.knee);
    // A zero range result also shows as BAD.
    if (!range || *range == 0) return BadText;
    return formatSignificant(static_cast<double>(*range) * valueScale(s, cal, false), *full, cal.wideRange);
}

double sensorOffset(const LoggerSetup& s, bool currentLoop) {
    const Calibration cal = calibrationFromImage(s);
    // A zero knee would divide by zero, so the offset is 0 then.
    if (cal.knee == 0) return 0;
    // For example, Z = 820, T0 = 800 and K = 3200 on a current loop give 20 * 20 / 3200 = 0.125
    // mA.
    return static_cast<double>(cal.zero - cal.zeroPoint) * (currentLoop ? 20.0 : 10.0) /
           static_cast<double>(cal.knee);
}

}  // namespace analogue
