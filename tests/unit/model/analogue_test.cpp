/*
 * Tests the analogue conversions. It formats a value to the significant digits of its full scale,
 * and converts counts to values and back through a two-segment calibration written into the setup
 * image. It also covers full-scale and range text and the mean reading built from a sum of
 * samples. The fixture writes fresh calibration bytes and decodes them for each case.
 */
#include "analogue.h"

#include <gtest/gtest.h>

#include "decoders.h"
#include "image_builder.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

using test_image::put;
using test_image::putWord;

// The digits follow the full scale: 100.0 shows one decimal, 1000.0 none, and 10000 rounds to
// tens. A carry can add a digit, as when 9.96 becomes 10.0. Setting wide keeps one more digit, so
// 12.346 shows as 12.35.
TEST(SignificantDigits, KeepTheDigitsOfFullScaleWithRoundingAndCarries) {
    struct Case {
        double value, fullScale;
        bool wide;
        const char* shown;
    } cases[] = {
        {12.36, 100.0, false, "12.4"},    {12.34, 100.0, false, "12.3"},
        {12345, 10000, false, "12350"},   {9.96, 100.0, false, "10.0"},
        {-9.96, 100.0, false, "-10.0"},   {-99.96, 100.0, false, "-100.0"},
        {-12.36, 100.0, false, "-12.4"},  {0.04, 100.0, false, "0.0"},
        {0.0, 100.0, false, "0.0"},       {1234.56, 1000.0, false, "1235"},
        {999.96, 1000.0, false, "1000"},  {99999.7, 10000, false, "100000"},
        {0.1236, 1.0, false, "0.124"},    {0.12346, 0.5, false, "0.1235"},
        {12.346, 100.0, true, "12.35"},   {12346, 10000, true, "12346"},
        {123456, 10000, false, "123460"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analogue::formatSignificant(c.value, c.fullScale, c.wide), c.shown)
            << c.value << " against " << c.fullScale;
}

TEST(SignificantDigits, ValuesBeyondThirtyIntegerDigitsStillFormat) {
    EXPECT_EQ(analogue::formatSignificant(1.23456e32, 1e32, false),
              "123500000000000000000000000000000");
}

// K = 1000, T = 2000, M1 = 1000, M2 = 2000, exponents 0: two segments meeting at count 1000.
class TwoSegmentCalibration : public ::testing::Test {
protected:
    LoggerSetup record;
    LoggerWideSettings wide;

    // Each call rewrites the same bytes and decodes again, so one record serves every loop pass.
    // The exponent goes into both mantissa groups, and the default sensor byte 0x80 uses both
    // segments.
    void prepare(int type, int zero, int exponent = 0, int sensorByte = 0x80) {
        put(record, 3, 2,
            {0x03, 0xE8, 0x10, 0x00, exponent, 0x00, 0x00, 0x07, 0xD0, 0x20, 0x00, exponent});
        putWord(record, 1, 12, zero);
        put(record, 4, 2, {sensorByte, type});
        put(record, 2, 6, {0x20});  // both inputs in use
        decodeChannel(record, wide);
    }
};

TEST_F(TwoSegmentCalibration, CountsConvertToValuesOnBothSegments) {
    struct Case {
        int type, zero, exponent;
        long raw;
        double value;
    } cases[] = {
        {1, 0, 0, 500, 51.0}, {1, 0, 0, 1000, 102.0}, {1, 0, 0, 1500, 255.0},
        {1, 0, 0, 1, 0.0},    {1, 100, 0, 101, 0.0},  {1, 100, 0, 50, -5.1},
        {2, 0, 0, 500, 5.1},  {1, 0, 1, 500, 510.0},  {1, 0, -1, 1500, 25.5},
    };
    // At type 1 with zero 0, count 500 reads 51.0 and count 1000 reads 102.0, while 1500 on the
    // second segment reads 255.0. A zero of 100 makes count 50 read -5.1.
    for (const auto& c : cases) {
        prepare(c.type, c.zero, c.exponent);
        const auto value = analogue::countToValue(record, false, c.raw);
        ASSERT_TRUE(value) << c.raw;
        EXPECT_NEAR(*value, c.value, 1e-9) << "type " << c.type << " raw " << c.raw;
    }
}

TEST_F(TwoSegmentCalibration, ValuesConvertToCountsOnBothSegments) {
    struct Case {
        int type, zero, exponent;
        double value;
        int count;
    } cases[] = {
        {1, 0, 0, 51.0, 500}, {1, 0, 0, 255.0, 1500}, {1, 100, 0, 51.0, 600},
        {2, 0, 0, 5.1, 500},  {1, 0, 1, 510.0, 500},  {1, 0, -1, 25.5, 1500},
        {1, 0, 0, -3.0, 0},   {1, 0, 0, 1e9, 0xFFFE},
    };
    // Negative values give count 0, and huge values stop at 0xFFFE, one below the 0xFFFF that
    // reads as no reading in the next test.
    for (const auto& c : cases) {
        prepare(c.type, c.zero, c.exponent);
        EXPECT_EQ(analogue::valueToCount(record, false, c.value), c.count)
            << "type " << c.type << " " << c.value;
    }
}

TEST_F(TwoSegmentCalibration, NoReadingAndUnusableCalibrations) {
    prepare(1, 0);
    EXPECT_FALSE(analogue::countToValue(record, false, 0xFFFF));
    put(record, 3, 2, {0x0F, 0xA0});  // K = 4000 > T
    // An unusable calibration still yields a value, 0.0, and its full-scale text shows BAD.
    ASSERT_TRUE(analogue::countToValue(record, false, 500));
    EXPECT_EQ(*analogue::countToValue(record, false, 500), 0.0);
    EXPECT_EQ(analogue::valueToCount(record, false, 51.0), 0);
    EXPECT_EQ(analogue::fullScaleText(record, false), " BAD");
}

TEST_F(TwoSegmentCalibration, FittedVoltageSensorUsesTheFirstSegmentOnly) {
    prepare(1, 0, 0, 0x83);
    // With sensor byte 0x83, count 1500 stays on the first segment's slope and reads 1.5 times
    // 102.
    EXPECT_NEAR(*analogue::countToValue(record, false, 1500), 153.0, 1e-9);
}

TEST_F(TwoSegmentCalibration, ControllerValuesIgnoreTheExponentBothWays) {
    test_image::put(record, 4, 4, {test_image::MultiChannelFamily});
    prepare(1, 0, 1);
    // With the controller flag, 500 counts read 5.1 even though prepare wrote exponent 1, and 5.1
    // converts back to 500.
    EXPECT_NEAR(*analogue::countToValue(record, true, 500), 5.1, 1e-9);
    EXPECT_EQ(analogue::valueToCount(record, true, 5.1), 500);
}

TEST_F(TwoSegmentCalibration, FullScaleIsCount4092FormattedToItsOwnDigits) {
    prepare(1, 0);
    // d = 4092: (4092 - 1000) * 15300 + 5100000 = 52407600 -> 104815 -> 1048.15
    EXPECT_EQ(analogue::fullScaleText(record, false), "1048");
    EXPECT_EQ(analogue::formatValue(record, false, 51.04), "51");
    // The range is the value at the sensor's full signal, K counts above the
    // zero point: 1000 * 5100 / 500 hundredths.
    EXPECT_EQ(record.rangeText(), "102");
}

TEST(AnalogueReadings, MeanOfSamplesUsesItsOwnZeroAndMantissas) {
    LoggerSetup s;
    put(s, 0, 8, {0x00, 0x03, 0xE8, 2});  // sum 1000 over 2 samples
    put(s, 5, 2, {0x00, 0x01, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    putWord(s, 4, 8, 0);
    const auto reading = analogue::readingFromImage(s, analogue::CountSource::Mean);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->result, 5100);
    put(s, 0, 11, {0});
    EXPECT_FALSE(analogue::readingFromImage(s, analogue::CountSource::Mean));
}
