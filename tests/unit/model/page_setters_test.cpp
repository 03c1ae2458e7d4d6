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
