#pragma once

#include <cstdint>
#include <optional>
#include <string>

class LoggerSetup;

// The analogue input's two-segment calibration and its conversions between raw
// counts, engineering values and text.
namespace analogue {

// Counts and BCD mantissas of one calibration as stored in the image.
struct Calibration {
    long knee = 0;       // K
    long range = 0;      // T
    long zeroPoint = 0;  // T0
    long mantissa1 = 0;  // M1
    long mantissa2 = 0;  // M2
    int exponent1 = 0;   // E1 (signed byte)
    int exponent2 = 0;   // E2 (signed byte)
    long zero = 0;       // Z
    bool mean = false;   // the count is a mean: S2 may be 0
    bool kneeIsRange =
        false;  // raw-to-value uses T = K (fitted voltage sensor, line 4 byte 2 = 0x83)
    bool wideRange = false;  // full scale at count 16368 rather than 4092 (line 3 byte 9 >= 16)
};

// Where a count read from the image comes from.
enum class CountSource {
    Reading = 0,        // line 1 bytes 10..11, calibration of line 3
    SecondReading = 1,  // line 2 bytes 10..11, Z of line 2 bytes 12..13, calibration of line 6
    Mean = 2,         // sum and sample count in line 0, Z of line 4 bytes 8..9, mantissas of line 5
    Line4Count = 3,   // line 4 bytes 12..13
    AlarmValueA = 4,  // line 5 bytes 6..7
    AlarmValueB = 5,  // line 5 bytes 8..9
};

constexpr std::uint16_t NoReading = 0xFFFF;
constexpr long FullScaleCount = 4092;
constexpr long WideFullScaleCount = 16368;

// The single-channel family's inputs in use (line 2 byte 6 bits 4..7) are not
// the pulse input alone: analogue only, both, or neither.
bool analogueRowConfigured(const LoggerSetup& setup);

// The calibration of line 3 with Z from line 1 bytes 12..13.
Calibration calibrationFromImage(const LoggerSetup& setup);

// Raw count to the result in 1/100 units before the exponent; nothing for
// 0xFFFF. A calibration that cannot convert gives 0.
std::optional<long> countToResult(const Calibration& cal, long raw);

struct ImageReading {
    long result = 0;
    Calibration calibration;
};
// A count read from the image by its source; nothing when there is no reading
// (0xFFFF, or a mean of zero samples).
std::optional<ImageReading> readingFromImage(const LoggerSetup& setup, CountSource source);

// `hasController` is true only for the controller record's pressures (its
// set-point and minimum pressure): a channel's own values, range and alarms
// included, use the channel's exponent and the Pressure tenth exactly as the
// calibration encoder writes them.
// True when the 0.1 factor applies: controller, no analogue input fitted, or Pressure.
bool usesTenthScale(const LoggerSetup& setup, bool hasController);
// The scale s from results to engineering units (0 when it would reach 1e29).
double valueScale(const LoggerSetup& setup, const Calibration& cal, bool hasController);
// Engineering value of a raw count with the record's line-3 calibration; nothing
// for 0xFFFF.
std::optional<double> countToValue(const LoggerSetup& setup, bool hasController, long raw);
// Engineering value to raw count (0 when the calibration cannot convert),
// limited to 0..0xFFFE so a value never becomes "no reading".
std::uint16_t valueToCount(const LoggerSetup& setup, bool hasController, double value);

// The full-scale result (count 4092 or 16368) of a calibration.
long fullScaleResult(const Calibration& cal);
// The significant-digit rule: value shown with the digits of full scale.
// fullScale is in the same units as value; wideRange keeps one digit more.
std::string formatSignificant(double value, double fullScale, bool wideRange);
// A value in engineering units formatted against the record's full scale;
// " BAD" when the full scale is 0.
std::string formatValue(const LoggerSetup& setup, bool hasController, double value);
// The full scale itself formatted; " BAD" when it is 0.
std::string fullScaleText(const LoggerSetup& setup, bool hasController);

// A current-loop or voltage sensor's full signal lies K counts above the zero
// point T0 (line 3 bytes 7..8): its range is the value at count T0 + K, which
// is where the calibration encoder puts the typed range, shown to the digits
// of the converter's full scale. " BAD" when there is no conversion.
std::string sensorRangeText(const LoggerSetup& setup);
// The sensor's zero offset (mA for a current loop, else V) of the zero count
// Z the logger works with: (Z - T0) * 20 / K, or * 10 / K for a voltage.
double sensorOffset(const LoggerSetup& setup, bool currentLoop);

}  // namespace analogue
