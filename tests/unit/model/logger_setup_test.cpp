/*
 * Exercises LoggerSetup as a grid of (line, byte) image bytes: raw access, the values derived from
 * family, fitted, controller and firmware bytes, and the setters that encode typed values back
 * into the image. Tests build images with test_image::put and putWord and often run decodeChannel
 * so the shown texts come from those bytes. They then call setters and check the written bytes and
 * the change flags, which name the areas a setter altered. A refused text, or a value equal to the
 * stored one, leaves image and flags as they were.
 */
#include "logger_setup.h"

#include <gtest/gtest.h>

TEST(LoggerSetupImage, NewRecordIsSpacesAndUntouched) {
    LoggerSetup s;
    for (int line = 0; line < LoggerSetup::LineCount; ++line)
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte)
            ASSERT_EQ(s.byteAt(line, byte), 0x20) << line << "," << byte;
    EXPECT_TRUE(s.untouched());
}

// untouched tracks writes, not content: rewriting the 0x20 already there still clears it.
TEST(LoggerSetupImage, AnySetByteClearsUntouchedEvenASpace) {
    LoggerSetup s;
    s.setByte(3, 4, 0x20);
    EXPECT_FALSE(s.untouched());
}

// Lines -1 and 41 and byte 16 lie outside the image, so these writes are dropped. Reading outside
// gives 0, unlike the 0x20 of an unwritten byte.
TEST(LoggerSetupImage, PositionsOutsideTheImageAreNeverWritten) {
    LoggerSetup s;
    s.setByte(41, 0, 0x55);
    s.setByte(0, 16, 0x55);
    s.setByte(-1, 3, 0x55);
    EXPECT_TRUE(s.untouched());
    EXPECT_EQ(s.byteAt(41, 0), 0);
}

#include "analogue.h"
#include "decoders.h"
#include "encodings.h"
#include "image_builder.h"
#include "logger_wide_settings.h"

using test_image::put;
using test_image::putWord;

TEST(LoggerFamily, ChannelsCountFromTheFittedByteAndTheController) {
    struct Case {
        int family, fitted, controllerMode, channels;
    } cases[] = {
        {23, 0x00, 0, 1}, {23, 0x01, 0, 1},
        {23, 0x04, 0, 2}, {27, 0x10, 0, 2},
        {30, 0x05, 0, 2}, {23, 0x15, 0, 3},
        {23, 0x45, 0, 3}, {23, 0x55, 0, 4},
        {23, 0x55, 1, 3}, {23, 0x55, 2, 3},
        {12, 0x55, 0, 1}, {23 + 64, 0x55, 0, 4},  // the family code is the low six bits
    };
    for (const auto& c : cases) {
        LoggerSetup s;
        put(s, 4, 4, {c.family, c.fitted});
        if (c.controllerMode != 0) test_image::addController(s, c.controllerMode);
        EXPECT_EQ(s.channelCount(), c.channels) << c.family << " " << std::hex << c.fitted;
    }
}

TEST(LoggerFamily, ControllerModeNeedsTheMultiChannelFamilyAndMarker) {
    struct Case {
        int family, b2, b3, mode;
    } cases[] = {{23, 255, 252, 1},
                 {23, 255, 254, 2},
                 {23, 255, 253, 0},
                 {23, 254, 252, 0},
                 {12, 255, 252, 0}};
    for (const auto& c : cases) {
        LoggerSetup s;
        put(s, 4, 4, {c.family});
        put(s, 5, 2, {c.b2, c.b3});
        EXPECT_EQ(s.controllerMode(), c.mode) << c.family << " " << c.b2 << " " << c.b3;
    }
}

// For the multi-channel family, each channel's alarm bits are its pair in the fitted byte. 0x2D is
// 00 10 11 01 from bit 7 down, so channels 0 to 3 read 1, 3, 2, 0, and a channel past the last
// reads 0.
TEST(LoggerFamily, AlarmBitsByFamilyAndFirmware) {
    LoggerWideSettings wide;
    wide.firmwareA = 900;
    LoggerSetup multi = test_image::multiChannel(0x2D, 900);  // ch0: 1, ch1: 3, ch2: 2, ch3: 0
    EXPECT_EQ(multi.channelAlarmBits(0, wide), 1);
    EXPECT_EQ(multi.channelAlarmBits(1, wide), 3);
    EXPECT_EQ(multi.channelAlarmBits(2, wide), 2);
    EXPECT_EQ(multi.channelAlarmBits(3, wide), 0);
    EXPECT_EQ(multi.channelAlarmBits(4, wide), 0);

    struct Case {
        int firmwareB, config, bits;
    } cases[] = {{0, 0x00, 3}, {255, 0x10, 3}, {256, 0x10, 2}, {256, 0x00, 1}, {900, 0x20, 1}};
    for (const auto& c : cases) {
        LoggerSetup single = test_image::singleChannel(c.firmwareB);
        put(single, 2, 6, {c.config});
        LoggerWideSettings w;
        w.firmwareB = c.firmwareB;
        w.firmwareA = 5;  // must not be used by the other families
        EXPECT_EQ(single.channelAlarmBits(0, w), c.bits) << c.firmwareB << " " << c.config;
        EXPECT_EQ(single.firmwareNumber(w), c.firmwareB);
    }
}

TEST(LoggerFamily, AnalogueAlarmInputOnlyCountsChannelsThatExist) {
    LoggerWideSettings wide;
    // Channel 1 has an analogue alarm but the logger reports a single channel.
    LoggerSetup s = test_image::multiChannel(0x09, 900);
    // In 0x09, channel 1 holds the pair 10 and two channels are counted. Rewriting the fitted byte
    // to 0x01 leaves one channel, and the alarm input goes with the other.
    EXPECT_TRUE(s.hasAlarmInput(wide));
    put(s, 4, 5, {0x01});
    EXPECT_FALSE(s.hasAlarmInput(wide));
}

TEST(LoggerFamily, SameLoggerComparesOnlyTheIdentityBytes) {
    LoggerSetup a, b;
    put(a, 1, 2, {'N', 'W', 0x00, 0x01, 0x11, 0x22});
    put(b, 1, 2, {'N', 'W', 0x00, 0x01, 0x33, 0x44});
    EXPECT_TRUE(LoggerSetup::sameLogger(a, b));
    put(b, 1, 5, {0x02});
    EXPECT_FALSE(LoggerSetup::sameLogger(a, b));
}

// On a new record, 0 raises nothing. A value of 7 for analogue value B raises only alarmsChanged,
// and a clock trim of 3 raises only clockTrimChanged.
TEST(Setters, EqualValuesRaiseNoFlagAndChangedOnesTheirOwn) {
    LoggerSetup s;
    s.setPulseValueA(0);
    s.setAnalogueDelay(0);
    s.setClockTrim(0);
    EXPECT_EQ(s.flags().alarmsChanged, 0);
    EXPECT_EQ(s.flags().clockTrimChanged, 0);
    s.setAnalogueValueB(7);
    EXPECT_EQ(s.flags().alarmsChanged, 1);
    EXPECT_EQ(s.flags().clockTrimChanged, 0);
    s.setClockTrim(3);
    EXPECT_EQ(s.flags().clockTrimChanged, 1);
    EXPECT_EQ(s.flags().calibrationChanged, 0);
}

// Counts go big-endian into the logger-wide slot, two bytes each: counts[0] = 0x1234 lands as
// 0x12, 0x34, and counts[23] starts at byte 46. Only the named profile's flag is raised, and slot
// 10 flags nothing.
TEST(Setters, AlarmProfilesWriteTheSlotOnlyWhenAValueDiffers) {
    LoggerSetup s;
    LoggerWideSettings wide;
    std::array<std::uint16_t, 24> counts{};
    s.setAlarmProfile(LoggerSetup::Profile::A2, wide, 3, counts);
    EXPECT_EQ(s.flags().profileA2Changed, 0);
    counts[23] = 0xFFFF;
    counts[0] = 0x1234;
    s.setAlarmProfile(LoggerSetup::Profile::B1, wide, 3, counts);
    EXPECT_EQ(s.flags().profileB1Changed, 1);
    EXPECT_EQ(s.flags().profileA2Changed, 0);
    EXPECT_EQ(wide.alarmProfiles[3][0], 0x12);
    EXPECT_EQ(wide.alarmProfiles[3][1], 0x34);
    EXPECT_EQ(wide.alarmProfiles[3][46], 0xFF);
    s.setAlarmProfile(LoggerSetup::Profile::A1, wide, 10, counts);  // no such slot
    EXPECT_EQ(s.flags().profileA1Changed, 0);
}

// Blanks between characters are dropped and the text is right-aligned into six places ("NW 0 0 0
// 1" gives "NW0001"). Seven characters, a "-", a last-place "G" or lower case in places 3–4 ("nw
// 01") are refused, yet "12ab" passes. A refusal stores nothing and raises no flag.
TEST(Setters, IdentityRuleRightAlignsAndChecksEachPlace) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"AB12CD", true, "AB12CD"}, {" B12CD", true, " B12CD"},     {"nw 01", false, ""},
        {"12ab", true, "  12ab"},   {"N-0001", false, ""},          {"NW000G", false, ""},
        {"NW00012", false, ""},     {"NW 0 0 0 1", true, "NW0001"},
    };
    for (const auto& c : cases) {
        LoggerSetup s;
        EXPECT_EQ(s.setLoggerIdText(c.typed, false), c.accepted) << c.typed;
        EXPECT_EQ(s.loggerIdText(), c.stored) << c.typed;
        EXPECT_EQ(s.flags().idChanged, c.accepted ? 1 : 0) << c.typed;
    }
}

TEST(Setters, IdentityIsNotStoredInArchiveMode) {
    LoggerSetup s;
    // Archive mode accepts the text but neither stores it nor raises idChanged.
    EXPECT_TRUE(s.setLoggerIdText("NW0001", true));
    EXPECT_EQ(s.loggerIdText(), "");
    EXPECT_EQ(s.flags().idChanged, 0);
}

TEST(Setters, CustomDivisorIsWrittenAndFlaggedOnlyWhenItDiffers) {
    LoggerSetup s;
    put(s, 1, 6, {0x00});
    EXPECT_TRUE(s.setPulseDivisor(10000));
    EXPECT_EQ(s.byteAt(1, 6), 0x10);
    EXPECT_EQ(s.byteAt(2, 2), 0x80);
    EXPECT_EQ(s.byteAt(2, 3), 0x00);
    EXPECT_EQ(s.byteAt(2, 4), 0xA7);
    EXPECT_EQ(s.byteAt(2, 5), 0x10);
    EXPECT_EQ(s.flags().pulseScaleChanged, 1);
    s.flags().pulseScaleChanged = 0;
    EXPECT_TRUE(s.setPulseDivisor(10000));
    EXPECT_EQ(s.flags().pulseScaleChanged, 0);
    EXPECT_FALSE(s.setPulseDivisor(0));
    EXPECT_FALSE(s.setPulseDivisor(1L << 30));
    EXPECT_EQ(encodings::pulseDivisor(s), 10000);
}

TEST(Setters, MeterTotalTextEqualToTheShownOneChangesNothing) {
    LoggerSetup s;
    put(s, 1, 6, {0x01});  // divisor 10000: a count is 0.01
    put(s, 0, 8, {0, 0, 0, 0x01, 0x23, 0x45});
    // The register bytes read as 12345 counts of 0.01, shown as 123.45, so typing that same text
    // changes nothing.
    EXPECT_TRUE(s.setMeterTotalText("123.45"));
    EXPECT_EQ(s.flags().meterTotalChanged, 0);
    EXPECT_TRUE(s.setMeterTotalText("0.0"));
    EXPECT_EQ(s.flags().meterTotalChanged, 1);
    EXPECT_EQ(s.byteAt(0, 12), 0x00);
    EXPECT_FALSE(s.setMeterTotalText("-4"));
}

// The action is stored logger-wide (action 1 sets startStopMode to 8), but the flag raised is the
// record's configChanged.
TEST(Setters, MemoryActionIsLoggerWideButFlagsTheRecordConfig) {
    LoggerSetup s;
    LoggerWideSettings wide;
    s.setMemoryAction(wide, 0);
    EXPECT_EQ(s.flags().configChanged, 0);
    s.setMemoryAction(wide, 1);
    EXPECT_EQ(wide.startStopMode, 8);
    EXPECT_EQ(s.flags().configChanged, 1);
}

// A fitted 4-20 mA flow sensor: K = 3072 counts span 20 mA, T0 = 0.
class CurrentLoopEncoder : public ::testing::Test {
protected:
    LoggerSetup s;
    LoggerWideSettings wide;

    void SetUp() override {
        put(s, 3, 2, {0x0C, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x30, 0x00, 0x00});
        put(s, 4, 2, {0x80, 1});
        put(s, 2, 6, {0x20});
        putWord(s, 1, 12, 0);
        decodeChannel(s, wide);
        s.flags() = LoggerSetup::ChangeFlags{};
    }
};

TEST_F(CurrentLoopEncoder, OffsetMovesZeroAndRangeSetsMantissaAndExponent) {
    ASSERT_TRUE(s.setOffsetText("4.0"));
    EXPECT_EQ(encodings::readWord(s, 1, 12), 614);  // 4 * 3072 * 0.05 = 614.4
    ASSERT_TRUE(s.setRangeText("100"));
    // 100 / (3072 - 614) * 9803.92 = 398.86 -> 3988.6 * 10^-1
    EXPECT_EQ(encodings::readBcd4(s, 3, 4), 3989);
    EXPECT_EQ(encodings::readBcd4(s, 3, 11), 3989);
    // 0xFF is the exponent byte of the 10^-1 and is written for both mantissa copies.
    EXPECT_EQ(s.byteAt(3, 6), 0xFF);
    EXPECT_EQ(s.byteAt(3, 13), 0xFF);
    EXPECT_EQ(s.flags().calibrationChanged, 1);
    EXPECT_EQ(s.flags().configChanged, 1);
    EXPECT_EQ(s.flags().pulseScaleChanged, 1);
    // Count Z + span reads back as the range typed.
    EXPECT_NEAR(*analogue::countToValue(s, false, 614 + 2458), 100.0, 0.02);
}

// The shown offset is that of the zero count, (Z - T0) * 20 / K, so a typed
// offset reads back; a range, type or kind change keeps the zero count.
TEST_F(CurrentLoopEncoder, OnlyATypedOffsetMovesTheZeroCount) {
    ASSERT_TRUE(s.setOffsetText("4.0"));
    ASSERT_EQ(encodings::readWord(s, 1, 12), 614);
    // Decoding again makes offsetText come from the bytes rather than from the typed text.
    decodeChannel(s, wide);
    ASSERT_EQ(s.offsetText(), "4.0");
    ASSERT_TRUE(s.setRangeText("100"));
    EXPECT_EQ(encodings::readWord(s, 1, 12), 614);
    EXPECT_EQ(encodings::readBcd4(s, 3, 4), 3989);
    s.setSensorKind(3);
    s.setAnalogueType(5);
    EXPECT_EQ(encodings::readWord(s, 1, 12), 614);
}

TEST_F(CurrentLoopEncoder, MantissaNeverRoundsUpToTenThousand) {
    ASSERT_TRUE(s.setRangeText("3133.35"));  // m = 9999.71
    // Rounding 9999.71 would need a fifth digit, so the mantissa is written as 1000 with exponent
    // byte 1.
    EXPECT_EQ(encodings::readBcd4(s, 3, 4), 1000);
    EXPECT_EQ(s.byteAt(3, 6), 1);
}

TEST_F(CurrentLoopEncoder, TextsWithoutAnEncodingAreRefusedAndChangeNothing) {
    // A copy of the whole image, so the test can show that no refusal below writes a byte.
    const auto before = s.image();
    for (const char* range : {"0", "-5", "abc"}) {
        EXPECT_FALSE(s.setRangeText(range)) << range;
        EXPECT_NE(s.rangeText(), range);
    }
    // 20 mA of offset leaves no span: Z = T0 + K.
    EXPECT_FALSE(s.setOffsetText("20"));
    EXPECT_FALSE(s.setOffsetText("1e300"));
    EXPECT_EQ(s.offsetText(), "0.0");
    EXPECT_EQ(s.image(), before);
    EXPECT_EQ(s.flags().calibrationChanged, 0);
}

TEST(CalibrationEncoder, PressureSensorOfKindTwoRefusesAZeroOffset) {
    LoggerSetup s;
    LoggerWideSettings wide;
    put(s, 3, 2, {0x0C, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x10, 0x00});
    put(s, 4, 2, {0x82, 2});
    put(s, 2, 6, {0x20});
    decodeChannel(s, wide);
    // The decoder shows this sensor's offset as 1.000. An offset of 0 is refused for this kind and
    // writes nothing.
    EXPECT_EQ(s.offsetText(), "1.000");
    const auto before = s.image();
    EXPECT_FALSE(s.setOffsetText("0"));
    EXPECT_EQ(s.image(), before);
    ASSERT_TRUE(s.setRangeText("30"));
    // R = 30, O = 1000: 30 / 3072 * 100 * 1000 = 976.56 -> 9765.6 * 10^-1
    EXPECT_EQ(encodings::readBcd4(s, 3, 4), 9766);
    EXPECT_EQ(s.byteAt(3, 6), 0xFF);
    EXPECT_EQ(encodings::readWord(s, 3, 7), 30);
    EXPECT_EQ(encodings::readBcd(s, 3, 11, 6), 1000u);
}

TEST(ConfigurationEncoder, InputsInUseAndExtendedPulseTypeFollowTheTypes) {
    struct Case {
        int pulseType, analogueType, inputs;
        bool extended;
    } cases[] = {{1, 0, 0x00, false}, {0, 2, 0x10, false}, {1, 2, 0x20, false},
                 {0, 0, 0x30, false}, {3, 2, 0x20, true},  {5, 0, 0x00, true}};
    for (const auto& c : cases) {
        LoggerSetup s;
        LoggerWideSettings wide;
        put(s, 2, 6, {0x2B});
        put(s, 4, 2, {0x81, 2});
        put(s, 13, 4, {'X', 4, 9, 9});
        decodeChannel(s, wide);
        s.setAnalogueType(c.analogueType);
        s.setPulseType(c.pulseType);
        EXPECT_EQ(s.byteAt(2, 6), 0x0B | c.inputs) << c.pulseType << " " << c.analogueType;
        EXPECT_EQ(s.byteAt(13, 4), c.extended ? 'X' : 0);
        EXPECT_EQ(s.byteAt(13, 5), c.extended ? c.pulseType : 0);
        EXPECT_EQ(s.byteAt(4, 3), c.analogueType);
    }
}

// Record 0 serves as the logger-wide record for both channels, so adding a controller to it
// narrows channel 1's pulse types to 1 alone. Channel 0 offers pulse type 3 where channel 1 offers
// 4, and only channel 1 offers analogue type 5.
TEST(ChoiceLists, FollowFamilyFirmwareChannelAndController) {
    LoggerWideSettings wide;
    wide.firmwareA = 900;
    wide.fastestNormalMs = 1000;
    LoggerSetup record0 = test_image::multiChannel(0x05, 900);  // two channels with pulse inputs
    LoggerSetup channel1 = record0;
    put(channel1, 4, 2, {0x82});
    decodeChannel(record0, wide);
    decodeChannel(channel1, wide);
    record0.rebuildChoices(0, record0, wide);
    channel1.rebuildChoices(1, record0, wide);
    EXPECT_EQ(record0.pulseTypeChoices(), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(channel1.pulseTypeChoices(), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(record0.analogueTypeChoices(), (std::vector<int>{0, 2}));
    EXPECT_EQ(channel1.analogueTypeChoices(), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(record0.intervalChoices(), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));

    test_image::addController(record0, 1);
    channel1.rebuildChoices(1, record0, wide);
    EXPECT_EQ(channel1.pulseTypeChoices(), (std::vector<int>{1}));

    LoggerSetup small = test_image::singleChannel(0x150);
    put(small, 4, 2, {0x80});
    LoggerWideSettings smallWide;
    smallWide.firmwareB = 0x150;
    decodeChannel(small, smallWide);
    small.rebuildChoices(0, small, smallWide);
    // On firmware 0x150 the single-channel logger offers analogue types 1 to 7 but not 0, and
    // pulse types without 3 or 4.
    EXPECT_EQ(small.analogueTypeChoices(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(small.pulseTypeChoices(), (std::vector<int>{0, 1, 2, 5}));
}
