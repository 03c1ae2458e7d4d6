#include "decoders.h"
#include "encodings.h"
#include "image_builder.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

#include <gtest/gtest.h>

using test_image::put;

namespace {

// A decoded channel with table divisor 10000 and the register at 1234 pulses.
LoggerSetup pulseChannel() {
    LoggerSetup s = test_image::singleChannel(0x300);
    put(s, 1, 6, {0x01});
    put(s, 0, 8, {0x00, 0x00, 0x00, 0x00, 0x12, 0x34});
    LoggerWideSettings wide;
    decodeChannel(s, wide);
    return s;
}

// A decoded channel whose analogue input is fitted with the given type.
LoggerSetup analogueChannel(int type) {
    LoggerSetup s = test_image::singleChannel(0x300);
    put(s, 4, 2, {0x81, type});
    put(s, 2, 6, {0x20});
    put(s, 13, 2, {0, 0});
    LoggerWideSettings wide;
    decodeChannel(s, wide);
    return s;
}

}  // namespace

TEST(PulseValue, ANewValueKeepsTheRegisterTotalShown) {
    LoggerSetup s = pulseChannel();
    ASSERT_EQ(s.pulseValueText(), "10.000");
    ASSERT_EQ(encodings::meterTotalText(s, 10000), "12.340000");

    ASSERT_TRUE(s.setPulseValueText("1.000"));
    EXPECT_EQ(s.pulseValueText(), "1.000");
    EXPECT_EQ(encodings::pulseDivisor(s), 1000);
    EXPECT_EQ(encodings::meterTotalText(s, 1000), "12.340000");
    EXPECT_EQ(encodings::readBcd(s, 0, 8, 12), 12340u);  // ten times the pulses
    EXPECT_EQ(s.flags().pulseScaleChanged, 1);
    EXPECT_EQ(s.flags().meterTotalChanged, 1);
}

TEST(PulseValue, TheSameValueOrOneWithoutDivisorChangesNothing) {
    for (const char* text : {"10", "10.0004", "0.0004", "0", "-5", "abc"}) {
        LoggerSetup s = pulseChannel();
        const auto before = s.image();
        const bool accepted = s.setPulseValueText(text);
        EXPECT_EQ(accepted, encodings::leadingNumber(text) >= 1) << text;
        EXPECT_EQ(s.image(), before) << text;
        EXPECT_EQ(s.flags().pulseScaleChanged, 0) << text;
        EXPECT_EQ(s.flags().meterTotalChanged, 0) << text;
    }
}

TEST(FlowFactor, CutToTheCeilingOfTheTypeAndStoredScaled) {
    struct Case {
        int type;
        const char* typed;
        const char* shown;
        int zero;
        int negative;
    } cases[] = {
        {5, "70", "65.535", 65535, 0}, {5, "1.25", "1.25", 1250, 0},   {5, "-3", "0", 0, 0},
        {6, "4", "3.2767", 32767, 0},  {6, "0.5", "0.5", 5000, 0},    {6, "-1.5", "-1.5", 15000, 1},
    };
    for (const auto& c : cases) {
        LoggerSetup s = analogueChannel(c.type);
        s.setFlowFactorText(c.typed);
        EXPECT_EQ(s.flowFactorText(), c.shown) << c.type << " " << c.typed;
        EXPECT_EQ(s.analogueZero(), c.zero) << c.type << " " << c.typed;
        EXPECT_EQ(s.analogueZeroNegative(), c.negative) << c.type << " " << c.typed;
        EXPECT_EQ(s.flags().calibrationChanged, c.zero != 0 || c.negative != 0) << c.type << " " << c.typed;
    }
}

TEST(FlowFactor, OtherTypesHaveNoFactor) {
    LoggerSetup s = analogueChannel(2);
    s.setFlowFactorText("3");
    EXPECT_EQ(s.flowFactorText(), "");
    EXPECT_EQ(s.analogueZero(), 0);
    EXPECT_EQ(s.flags().calibrationChanged, 0);
}

TEST(DisplayOptions, StoredInTheChannelOptionByteAndSentAsConfiguration) {
    LoggerSetup s = pulseChannel();
    s.setDisplayOptions(s.displayOptions());
    EXPECT_EQ(s.flags().configChanged, 0);
    s.setDisplayOptions(0x21 | 12);
    EXPECT_EQ(s.byteAt(2, 7), 0x2D);
    EXPECT_EQ(s.flags().configChanged, 1);
}

TEST(LoggingStart, EnteredTimeAndDateStartAtTheEnteredTimeUnlessStartNow) {
    LoggerWideSettings w;
    w.startTimeText = "10:00";
    w.startDate = CalendarTime::fromParts(2024, 1, 1, 0, 0, 0);

    EXPECT_TRUE(w.setStartTimeText("10:00"));
    EXPECT_EQ(w.startMode, 0);
    EXPECT_EQ(w.startChanged, 0);
    EXPECT_FALSE(w.setStartTimeText("1o:00"));
    EXPECT_FALSE(w.setStartTimeText("25:00"));
    EXPECT_EQ(w.startTimeText, "10:00");

    EXPECT_TRUE(w.setStartTimeText("7:05"));
    EXPECT_EQ(w.startTimeText, "07:05");
    EXPECT_EQ(w.startMode, 1);
    EXPECT_EQ(w.startChanged, 1);

    w.setStartNow(true);
    w.setStartDate(CalendarTime::fromParts(2024, 3, 9, 13, 14, 15));
    EXPECT_EQ(w.startMode, 2);
    EXPECT_EQ(w.startDate, CalendarTime::fromParts(2024, 3, 9, 0, 0, 0));
    w.setStartNow(false);
    EXPECT_EQ(w.startMode, 0);
}

namespace {

// A current-loop or voltage channel of a logger whose calibration has knee K
// and zero point T0, with the zero count at T0 and mantissas that convert.
struct Calibrated {
    const char* what;
    int knee, zeroPoint;
    bool controller;
};

LoggerSetup calibratedChannel(const Calibrated& c, int sensor, int type) {
    LoggerSetup s = c.controller ? test_image::multiChannel(0x05, 900) : test_image::singleChannel(0x300);
    if (c.controller) test_image::addController(s, 2);
    test_image::putWord(s, 3, 2, c.knee);
    put(s, 3, 4, {0x30, 0x00, 0x00});
    test_image::putWord(s, 3, 7, c.zeroPoint);
    test_image::putWord(s, 3, 9, c.knee);
    put(s, 3, 11, {0x30, 0x00, 0x00});
    test_image::putWord(s, 1, 12, c.zeroPoint);
    put(s, 4, 2, {0x80 | sensor, type});
    put(s, 2, 6, {0x20});
    LoggerWideSettings wide;
    decodeChannel(s, wide);
    return s;
}

}  // namespace

// A typed range and offset read back after the encoder has written them and
// the decoder has read the bytes again: on calibrations whose T0 + K is not
// the converter's 4092 (the defaults' 257 + 3072 among them), on both sensor
// kinds, for Pressure (a tenth) and other types, and on a logger with a
// controller, whose channels show what the encoder wrote.
TEST(AnalogueScaling, TypedRangeAndOffsetReadBack) {
    const Calibrated calibrations[] = {
        {"spans the converter", 3276, 816, false},
        {"the defaults' calibration", 3072, 257, false},
        {"a short span", 2500, 400, false},
        {"with a controller", 3072, 257, true},
    };
    struct Typed {
        int sensor, type;
        const char* range;
        const char* offset;
    } typed[] = {
        {0, 1, "2000", "4.0"}, {0, 2, "10", "4.0"}, {0, 2, "100", "2.0"}, {0, 2, "1000", "0.0"},
        {3, 5, "125.2", "1.0"}, {0, 4, "37.5", "5.5"},
    };
    for (const auto& c : calibrations)
        for (const auto& t : typed) {
            SCOPED_TRACE(::testing::Message() << c.what << ": kind " << t.sensor << " type " << t.type << " range "
                                              << t.range << " offset " << t.offset);
            LoggerSetup s = calibratedChannel(c, t.sensor, t.type);
            ASSERT_TRUE(s.setOffsetText(t.offset));
            ASSERT_TRUE(s.setRangeText(t.range));
            LoggerWideSettings wide;
            decodeChannel(s, wide);
            EXPECT_NEAR(std::stod(s.rangeText()), std::stod(t.range), std::stod(t.range) * 5e-4);
            EXPECT_EQ(s.offsetText(), t.offset);
        }
}

// A range or type change keeps the zero count the logger works with, and the
// offset shown is that count's: neither moves.
TEST(AnalogueScaling, RangeAndTypeChangesKeepTheZeroCountAndTheOffset) {
    LoggerSetup s = calibratedChannel({"defaults", 3072, 257, false}, 0, 1);
    ASSERT_TRUE(s.setOffsetText("4.0"));
    const long zero = encodings::readWord(s, 1, 12);
    ASSERT_TRUE(s.setRangeText("300"));
    s.setAnalogueType(3);
    EXPECT_EQ(encodings::readWord(s, 1, 12), zero);
    LoggerWideSettings wide;
    decodeChannel(s, wide);
    EXPECT_EQ(s.offsetText(), "4.0");
    // Four mantissa digits hold the range to 5 parts in 10000.
    EXPECT_NEAR(std::stod(s.rangeText()), 300, 0.15);
}
