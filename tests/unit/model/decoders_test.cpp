/*
 * Tests the decoders that turn a logger setup image into settings. Each test builds a LoggerSetup
 * image, either empty or from the test_image multiChannel and singleChannel builders, and patches
 * bytes with put or putWord by line and byte. It then runs decodeLogger, decodeChannel,
 * decodeAlarms, decodeController or one of the optional-block decoders, and compares
 * LoggerWideSettings fields or LoggerSetup accessors with table rows. Several tests call
 * decodeLogger first, because needsNumbers, loggerClock and similar calls read the settings it
 * fills. Failure messages echo each row's inputs, so a failing case can be identified in a loop.
 */
#include "decoders.h"

#include <gtest/gtest.h>

#include "image_builder.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

using test_image::put;
using test_image::putWord;

namespace {

// The eight capability settings gathered into one value, so a whole table row is compared in a
// single EXPECT_EQ. The field order must match the brace initialisers of the expected rows.
struct Capabilities {
    int firmwareA, firmwareB, fastestNormalMs, fastestStartStopMs;
    int hasSamplingInterval, hasDisplayOptions, allowsStartStop, hasProfiling;
};

// Copies the fields in declaration order; reordering either this list or the struct would silently
// swap expectations.
Capabilities capabilitiesOf(const LoggerWideSettings& w) {
    return {w.firmwareA,           w.firmwareB,         w.fastestNormalMs, w.fastestStartStopMs,
            w.hasSamplingInterval, w.hasDisplayOptions, w.allowsStartStop, w.hasProfiling};
}

// Field-by-field equality, needed because EXPECT_EQ on a plain aggregate has no operator== of its
// own.
bool operator==(const Capabilities& a, const Capabilities& b) {
    return a.firmwareA == b.firmwareA && a.firmwareB == b.firmwareB &&
           a.fastestNormalMs == b.fastestNormalMs && a.fastestStartStopMs == b.fastestStartStopMs &&
           a.hasSamplingInterval == b.hasSamplingInterval &&
           a.hasDisplayOptions == b.hasDisplayOptions && a.allowsStartStop == b.allowsStartStop &&
           a.hasProfiling == b.hasProfiling;
}

// Lets gtest print both sides of a failed comparison as labelled fields instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Capabilities& c) {
    return os << "A=" << c.firmwareA << " B=" << c.firmwareB << " normal=" << c.fastestNormalMs
              << " ss=" << c.fastestStartStopMs << " sampling=" << c.hasSamplingInterval
              << " display=" << c.hasDisplayOptions << " startStop=" << c.allowsStartStop
              << " profiling=" << c.hasProfiling;
}

}  // namespace

// The rows expect capability 0x00 to give firmwareA 256 even with firmware 999. Bit 2 (0x05) sets
// the sampling interval. 0x21 gives fastest times of 1000/100 ms and 0x41 gives 1000/1000. Display
// options are off for firmware 858 to 865 and for 922. Profiling appears only at 873.
TEST(LoggerCapabilities, MultiChannelFamilyByFirmwareAndCapabilityByte) {
    struct Case {
        int capability, firmware;
        Capabilities expected;
    } cases[] = {
        {0x00, 999, {256, 0, 10000, 10000, 0, 0, 0, 0}},
        {0x01, 665, {665, 0, 10000, 10000, 0, 1, 0, 0}},
        {0x05, 666, {666, 0, 10000, 10000, 1, 1, 1, 0}},
        {0x21, 700, {700, 0, 1000, 100, 0, 1, 1, 0}},
        {0x41, 700, {700, 0, 1000, 1000, 0, 1, 1, 0}},
        {0x01, 858, {858, 0, 10000, 10000, 0, 0, 1, 0}},
        {0x01, 865, {865, 0, 10000, 10000, 0, 0, 1, 0}},
        {0x01, 866, {866, 0, 10000, 10000, 0, 1, 1, 0}},
        {0x01, 873, {873, 0, 10000, 10000, 0, 1, 1, 1}},
        {0x01, 922, {922, 0, 10000, 10000, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(0x01, c.firmware, c.capability);
        LoggerWideSettings w;
        ASSERT_EQ(decodeLogger(r, w), SetupCheck::Valid);
        EXPECT_EQ(capabilitiesOf(w), c.expected)
            << std::hex << c.capability << std::dec << " fw " << c.firmware;
        // firmwareNumber must agree with the decoded firmwareA, including the 256 substituted in
        // the first row.
        EXPECT_EQ(r.firmwareNumber(w), c.expected.firmwareA);
    }
}

// The type number is family * 256 + typeLow, for example 39 * 256 + 13 = 9997. Firmware 338 with
// config 0x20 is expected as firmwareB 82, which equals 338 − 256, while 300 with config 0x00
// stays 300.
TEST(LoggerCapabilities, OtherFamiliesByTypeNumberFirmwareAndCapabilityByte) {
    struct Case {
        int family, typeLow, capability, config, firmware;
        Capabilities expected;
    } cases[] = {
        {12, 0, 0x00, 0x20, 0, {0, 0, 60000, 60000, 0, 1, 0, 0}},
        {12, 0, 0x04, 0x20, 338, {0, 82, 5000, 5000, 1, 0, 0, 0}},
        {12, 0, 0x04, 0x00, 300, {0, 300, 5000, 5000, 0, 0, 0, 0}},
        {12, 0, 0x00, 0x20, 410, {0, 410, 1000, 1000, 0, 0, 1, 0}},
        {12, 0, 0x60, 0x20, 516, {0, 516, 1000, 1000, 0, 0, 1, 0}},
        {12, 0, 0x60, 0x20, 517, {0, 517, 1000, 10, 0, 0, 1, 0}},
        {11, 184, 0x60, 0x20, 900, {0, 0, 60000, 60000, 0, 1, 0, 0}},  // type 3000: no firmware
        {39, 13, 0x60, 0x20, 900, {0, 900, 1000, 10, 0, 0, 1, 0}},     // type 9997
        {39, 14, 0x60, 0x20, 900, {0, 0, 60000, 60000, 0, 1, 0, 0}},   // type 9998: no firmware
        {39, 15, 0x60, 0x20, 900, {0, 0, 60000, 60000, 0, 0, 0, 0}},   // type 9999: nothing
    };
    for (const auto& c : cases) {
        LoggerSetup r;
        put(r, 4, 4, {c.family, c.typeLow});
        put(r, 2, 6, {c.config});
        put(r, 2, 13, {c.capability});
        putWord(r, 7, 11, c.firmware);
        LoggerWideSettings w;
        ASSERT_EQ(decodeLogger(r, w), SetupCheck::Valid);
        EXPECT_EQ(capabilitiesOf(w), c.expected)
            << "type " << c.family * 256 + c.typeLow << " fw " << c.firmware;
    }
}

// At firmware 900, fitted mask 0x04 and 0x08 are expected Invalid. The same 0x04 passes at
// firmware 852 or once a controller is added. An empty mask is always rejected in these rows, and
// options 0x02 with mask 0x05 fails at firmware 700.
TEST(SetupCheck, MultiChannelLayoutsMustBeFittedWithoutGaps) {
    struct Case {
        int fitted, options, firmware, controllerMode;
        SetupCheck result;
    } cases[] = {
        {0x05, 0x00, 900, 0, SetupCheck::Valid},   {0x2A, 0x0A, 900, 0, SetupCheck::Valid},
        {0x04, 0x00, 900, 0, SetupCheck::Invalid}, {0x04, 0x00, 852, 0, SetupCheck::Valid},
        {0x04, 0x00, 900, 1, SetupCheck::Valid},   {0x00, 0x00, 700, 0, SetupCheck::Invalid},
        {0x05, 0x02, 700, 0, SetupCheck::Invalid}, {0x0F, 0x0F, 900, 0, SetupCheck::Valid},
        {0x08, 0x00, 900, 0, SetupCheck::Invalid},
    };
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(c.fitted, c.firmware);
        // Written after the builder so that it overrides whatever options byte multiChannel put
        // there.
        put(r, 2, 7, {c.options});
        if (c.controllerMode != 0) test_image::addController(r, c.controllerMode);
        LoggerWideSettings w;
        EXPECT_EQ(decodeLogger(r, w), c.result)
            << std::hex << c.fitted << " " << c.options << std::dec << " fw " << c.firmware;
    }
}

// A single-channel image with every option bit set still decodes Valid.
TEST(SetupCheck, OtherFamiliesAreNotChecked) {
    LoggerSetup r = test_image::singleChannel(900);
    put(r, 2, 7, {0xFF});
    LoggerWideSettings w;
    EXPECT_EQ(decodeLogger(r, w), SetupCheck::Valid);
}

TEST(LoggerDecoding, InvalidStartDateIsReplacedAndStartRewritten) {
    LoggerSetup r = test_image::singleChannel(500);
    put(r, 12, 2, {30, 14, 0, 0, 0});
    LoggerWideSettings w;
    // Preset so the test shows that decoding clears startChanged.
    w.startChanged = 1;
    (void)decodeLogger(r, w);
    EXPECT_EQ(w.startTimeText, "14:30");
    EXPECT_EQ(w.startDate, CalendarTime::fromParts(2001, 1, 1, 0, 0, 0));
    EXPECT_EQ(w.startMode, 1);
    EXPECT_EQ(w.startChanged, 0);

    // Day 29, month 2, year 24 is a real leap-year date, so it is kept and startMode returns to 0.
    // The same settings object is reused.
    put(r, 12, 4, {29, 2, 24});
    (void)decodeLogger(r, w);
    EXPECT_EQ(w.startDate, CalendarTime::fromParts(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(w.startMode, 0);
}

TEST(LoggerDecoding, RandomHoursAreCorrectedByFirmware) {
    struct Case {
        int firmware, random, hours, changed, hub, listen;
    } cases[] = {
        {800, 7, 7, 0, 0, 0}, {860, 7, 3, 1, 0, 0},    {860, 2, 2, 0, 0, 0},
        {874, 7, 3, 0, 0, 0}, {874, 0xA2, 2, 0, 1, 2}, {873, 0xA2, 3, 1, 0, 0},
    };
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(0x01, c.firmware);
        put(r, 9, 11, {c.random});
        LoggerWideSettings w;
        ASSERT_EQ(decodeLogger(r, w), SetupCheck::Valid);
        EXPECT_EQ(w.randomHours, c.hours) << c.firmware << " " << c.random;
        EXPECT_EQ(w.callInChanged, c.changed) << c.firmware << " " << c.random;
        EXPECT_EQ(w.hasHub, c.hub) << c.firmware << " " << c.random;
        EXPECT_EQ(w.hubListen, c.listen) << c.firmware << " " << c.random;
    }
}

// Trigger is expected to be 2 only when day bit 7 is set at firmware 900. It drops to 1 without
// that bit or at firmware 864, and to 0 when flags bit 5 is set.
TEST(LoggerDecoding, CallInFieldsAndTrigger) {
    struct Case {
        int firmware, dayByte, flags, trigger;
    } cases[] = {
        {900, 0x80, 0x00, 2}, {900, 0x00, 0x00, 1}, {864, 0x80, 0x00, 1}, {900, 0x80, 0x20, 0}};
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(0x01, c.firmware);
        // Minute 5 and hour 13 give "13:05". The day byte is ORed with 0x41 so the first and last
        // callInDays stay set while only bit 7 varies. The zero after "012" ends the host number,
        // so 'x' is never read.
        put(r, 8, 2, {5, 13, c.dayByte | 0x41, '0', '1', '2', 0, 'x'});
        // Minute 45 and hour 22 give "22:45", and 17 becomes messagesLeft "17". The flags byte
        // always carries 0xC3, with bit 5 optionally added.
        put(r, 9, 9, {45, 22, 0, c.flags | 0xC3, 17});
        LoggerWideSettings w;
        ASSERT_EQ(decodeLogger(r, w), SetupCheck::Valid);
        EXPECT_EQ(w.trigger, c.trigger) << c.firmware << " " << c.dayByte << " " << c.flags;
        EXPECT_EQ(w.firstCallInTime, "13:05");
        EXPECT_EQ(w.secondCallInTime, "22:45");
        EXPECT_EQ(w.hostNumber, "012");
        EXPECT_EQ(w.callInDays, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(w.routingNumber, 3);
        EXPECT_EQ(w.fullSms, 1);
        EXPECT_EQ(w.callType, 1);
        EXPECT_EQ(w.callInOn, 1);
        EXPECT_EQ(w.messagesLeft, "17");
    }
}

TEST(LoggerDecoding, HostNumberRunsAcrossTwoLinesForSixteenCharacters) {
    LoggerSetup r = test_image::singleChannel(500);
    put(r, 8, 5, {'0', '1', '2', '3', '4', '5', '6', '7', '8'});
    put(r, 9, 2, {'9', 'A', 'B', 'C', 'D', 'E', 'F'});
    LoggerWideSettings w;
    (void)decodeLogger(r, w);
    EXPECT_EQ(w.hostNumber, "0123456789ABCDEF");
}

TEST(ChannelDecoding, LocationIdentityAndTrimAreReadWithoutTouchingTheImage) {
    LoggerSetup r;
    put(r, 10, 2, {'R', 'e', 's', 'e', 'r', 'v', 'o', 'i', 'r', ' ', 'N', 'o'});
    put(r, 11, 2, {'r', 't', 'h', 0});
    put(r, 1, 2, {'N', 'W', 0x0A, 0x01});
    put(r, 12, 7, {0x15});
    // The image is copied before decoding and compared afterwards, so any write by decodeChannel
    // fails the test.
    const auto before = r.image();
    LoggerWideSettings w;
    decodeChannel(r, w);
    EXPECT_EQ(r.locationText(), "Reservoir North");
    EXPECT_EQ(r.loggerIdText(), "NW0A01");
    EXPECT_EQ(r.clockTrim(), 0x15);
    EXPECT_EQ(r.image(), before);

    put(r, 10, 5, {0});
    decodeChannel(r, w);
    EXPECT_EQ(r.locationText(), "Res");
}

TEST(ChannelDecoding, HashIdentityIsTheTextOfLine15UpToAZeroOrTheImageEnd) {
    LoggerSetup r;
    put(r, 1, 2, {'#'});
    put(r, 15, 2, {'P', 'U', 'M', 'P', '-', '7', 0});
    LoggerWideSettings w;
    decodeChannel(r, w);
    EXPECT_EQ(r.loggerIdText(), "PUMP-7");
    for (int line = 16; line < LoggerSetup::LineCount; ++line)
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte) r.setByte(line, byte, 'y');
    put(r, 15, 8, {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'});
    decodeChannel(r, w);
    EXPECT_EQ(r.loggerIdText().size(), 14u + 25u * 16u);
}

TEST(ChannelDecoding, TypesZeroAndFlagsFollowTheImage) {
    struct Case {
        int sensor, type, config, extra4, extra5, zeroHigh;
        int fitted, kind, analogueType, pulseType, zero, negative;
    } cases[] = {
        {0x80, 1, 0x20, 0, 0, 0x01, 1, 0, 1, 1, 0x0100, 0},
        {0x03, 9, 0x20, 0, 0, 0x01, 0, 1, 2, 1, 0x0100, 0},
        {0x80, 6, 0x20, 0, 0, 0x81, 1, 0, 6, 1, 0x0100, 1},
        {0x80, 5, 0x20, 0, 0, 0x81, 1, 0, 5, 1, 0x8100, 0},
        {0x80, 5, 0x30, 0, 0, 0x00, 1, 0, 0, 0, 0, 0},
        {0x80, 5, 0x00, 'X', 3, 0x00, 1, 0, 0, 3, 0, 0},
    };
    for (const auto& c : cases) {
        LoggerSetup r;
        put(r, 4, 2, {c.sensor, c.type});
        put(r, 2, 6, {c.config});
        put(r, 13, 2, {c.zeroHigh, 0, c.extra4, c.extra5});
        LoggerWideSettings w;
        // Setting a profile and the clock trim raises their changed flags, so the final checks
        // show that decodeChannel clears them.
        r.setAlarmProfile(LoggerSetup::Profile::A1, w, 0, {{1}});
        r.setClockTrim(99);
        decodeChannel(r, w);
        EXPECT_EQ(r.analogueFitted(), c.fitted);
        EXPECT_EQ(r.sensorKind(), c.kind);
        EXPECT_EQ(r.analogueType(), c.analogueType) << c.sensor << " " << c.type << " " << c.config;
        EXPECT_EQ(r.pulseType(), c.pulseType) << c.config << " " << c.extra4;
        EXPECT_EQ(r.analogueZero(), c.zero);
        EXPECT_EQ(r.analogueZeroNegative(), c.negative);
        EXPECT_EQ(r.flags().profileA1Changed, 0);
        EXPECT_EQ(r.flags().clockTrimChanged, 0);
    }
}

TEST(ChannelDecoding, ExtendedPulseTypeNeedsNoControllerOrFirmwareAbove665) {
    struct Case {
        bool controller;
        int firmware, pulseType;
    } cases[] = {{false, 600, 4}, {true, 665, 1}, {true, 666, 4}};
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(0x01, c.firmware);
        if (c.controller) test_image::addController(r, 1);
        put(r, 2, 6, {0x00});
        put(r, 13, 4, {'X', 4});
        LoggerWideSettings w;
        // Set by hand because decodeLogger, which would fill firmwareA, is not called here.
        w.firmwareA = c.firmware;
        decodeChannel(r, w);
        EXPECT_EQ(r.pulseType(), c.pulseType) << c.controller << " " << c.firmware;
    }
}

TEST(ChannelDecoding, ScalingTextsBySensorKind) {
    struct Case {
        int sensor, knee, zeroPoint, zero;
        const char* range;
        const char* offset;
    } cases[] = {
        // The range is the value at the sensor's full signal, count T0 + K:
        // (3686 - 614) * 15300 / 500 = 94003 hundredths, shown to the digits
        // of the converter's full scale (count 4092: 1064.27; with a zero
        // count of 1228 it is 876.38, so one decimal).
        {0x80, 0x0C00, 614, 614, "940", "0.0"},
        // The offset is that of the zero count: (1228 - 614) * 20 / 3072.
        {0x80, 0x0C00, 614, 1228, "752.1", "4.0"},
        // A voltage sensor: (614 - 307) * 10 / 3072; range (3379 - 614) * 15300 / 500.
        {0x83, 0x0C00, 307, 614, "846", "1.0"},
        {0x82, 0x0C00, 250, 0, "250", "1.000"},
        {0x80, 0x0000, 614, 0, " BAD", "kept"},
    };
    for (const auto& c : cases) {
        LoggerSetup r;
        // The knee 0x0C00 is 3072, the K of the range comment below: 614 + 3072 = 3686.
        putWord(r, 3, 2, c.knee);
        put(r, 3, 4, {0x30, 0x00, 0x00});
        putWord(r, 3, 7, c.zeroPoint);
        // Bytes 11 to 13 written here are overwritten by the next put, so the order of these two
        // calls matters.
        put(r, 3, 9, {0x0C, 0x00, 0x30, 0x00, 0x00});
        put(r, 3, 11, {0x00, 0x10, 0x00});
        put(r, 4, 2, {c.sensor, 1});
        put(r, 2, 6, {0x20});
        putWord(r, 1, 12, c.zero);
        LoggerWideSettings w;
        decodeChannel(r, w);
        // The "kept" row, with a zero knee, expects the range " BAD" and an empty offset.
        if (std::string(c.offset) == "kept") {
            EXPECT_EQ(r.rangeText(), c.range);
            EXPECT_EQ(r.offsetText(), "");
            continue;
        }
        EXPECT_EQ(r.rangeText(), c.range) << std::hex << c.sensor;
        EXPECT_EQ(r.offsetText(), c.offset) << std::hex << c.sensor;
    }
}

TEST(AlarmDecoding, ValuesModesAndAlarmNumberByFamily) {
    struct Case {
        bool multi;
        int analogueBits, pulseBits, armed;
        int analogueMode, pulseMode;
        const char* number;
    } cases[] = {
        {true, 0x00, 0x08, 1, 1, 2, "0123456789ABCDEFGH"},
        {true, 0x09, 0x01, 1, 0, 0, "0123456789ABCDEFGH"},
        {false, 0x00, 0x02, 1, 1, 0, "012345678 ... "},
        {true, 0x00, 0x00, 0, 0, 0, "previous"},
    };
    for (const auto& c : cases) {
        LoggerSetup r =
            c.multi ? test_image::multiChannel(0x01, 900) : test_image::singleChannel(500);
        put(r, 5, 4, {c.analogueBits});
        put(r, 5, 6, {0x01, 0x02, 0x03, 0x04, 0x05, c.pulseBits, 0x06, 0x07});
        put(r, 6, 2, {0x08, 0x09, 0x0A});
        // A zero first byte leaves the alarm number as it was, which is why w.alarmNumber is
        // preset to "previous".
        put(r, 6, 5, {c.armed ? '0' : 0, '1', '2', '3', '4', '5', '6', '7', '8'});
        put(r, 7, 2, {'9', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});
        LoggerWideSettings w;
        w.alarmNumber = "previous";
        decodeAlarms(r, w);
        EXPECT_EQ(r.analogueValueA(), 0x0102);
        EXPECT_EQ(r.analogueValueB(), 0x0304);
        EXPECT_EQ(r.analogueDelay(), 0x05);
        EXPECT_EQ(r.pulseValueA(), 0x0607);
        EXPECT_EQ(r.pulseValueB(), 0x0809);
        EXPECT_EQ(r.pulseDelay(), 0x0A);
        EXPECT_EQ(r.analogueAlarmMode(), c.analogueMode) << c.multi << " " << c.analogueBits;
        EXPECT_EQ(r.pulseAlarmMode(), c.pulseMode) << c.multi << " " << c.pulseBits;
        EXPECT_EQ(w.alarmNumber, c.number);
    }
}

// 178 is shown as "29:40". Like controllerDurationText(10) giving "01:40", it reads in ten-second
// units: 1780 s is 29 min 40 s.
TEST(ControllerDecoding, OptionsDurationAndLittleEndianProfilePoints) {
    LoggerSetup r;
    put(r, 0, 11, {178, 0x52});
    put(r, 12, 10, {0x34, 0x12, 0x78, 0x56});
    put(r, 15, 10, {0xFF, 0xFF, 0x01, 0x00});
    r.setClockTrim(4);
    decodeController(r);
    EXPECT_EQ(r.controllerTimeText(), "29:40");
    EXPECT_EQ(r.controllerParam(1), 1);  // bit 7 clear
    EXPECT_EQ(r.controllerParam(2), 1);  // bit 0 clear
    EXPECT_EQ(r.controllerParam(3), 0);  // bit 1 set
    EXPECT_EQ(r.controllerParam(4), 5);
    EXPECT_EQ(r.profilePoints()[0].first, 0x1234u);
    EXPECT_EQ(r.profilePoints()[0].second, 0x5678u);
    EXPECT_EQ(r.profilePoints()[9].first, 0xFFFFu);
    EXPECT_EQ(r.profilePoints()[9].second, 1u);
    EXPECT_EQ(r.flags().clockTrimChanged, 1);  // not a controller flag
}

// A record read again (perhaps from another logger) does not keep a target or
// minimum pressure entered before: the logger's bytes never give them.
TEST(ControllerDecoding, TargetAndMinimumPressureAreUnknownAfterEveryRead) {
    // Both values are made known first, so the test can show that decodeController forgets them.
    LoggerSetup r;
    r.setControllerSetpointText("1", 1);
    r.setControllerLimitText("12.5");
    ASSERT_TRUE(r.controllerSetpointKnown());
    ASSERT_TRUE(r.controllerLimitKnown());
    decodeController(r);
    EXPECT_FALSE(r.controllerSetpointKnown());
    EXPECT_FALSE(r.controllerLimitKnown());
}

// From these rows, numbers and the signal record are needed from 853 and 854 up to 921, counters
// from 867 to 1023, hub records from 869 to 921, and profiles from 873 to 921.
TEST(OptionalBlocks, NeededOnlyInTheirFirmwareRanges) {
    struct Case {
        int firmware;
        bool numbers, signal, counters, hub, profiles;
    } cases[] = {
        {852, false, false, false, false, false}, {853, true, false, false, false, false},
        {854, true, true, false, false, false},   {867, true, true, true, false, false},
        {869, true, true, true, true, false},     {873, true, true, true, true, true},
        {921, true, true, true, true, true},      {922, false, false, true, false, false},
        {1023, false, false, true, false, false}, {1024, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(0x01, c.firmware);
        LoggerWideSettings w;
        (void)decodeLogger(r, w);
        EXPECT_EQ(needsNumbers(r, w), c.numbers) << c.firmware;
        EXPECT_EQ(needsSignalRecord(r, w), c.signal) << c.firmware;
        EXPECT_EQ(needsCounters(r, w), c.counters) << c.firmware;
        EXPECT_EQ(needsHubRecords(r, w), c.hub) << c.firmware;
        EXPECT_EQ(needsProfiles(r, w), c.profiles) << c.firmware;
    }
}

TEST(OptionalBlocks, BlockValuesComeFromTheScratchLines) {
    LoggerSetup scratch;
    for (int line = 0; line < 40; ++line)
        for (int byte = 2; byte <= 13; ++byte)
            scratch.setByte(line, byte, static_cast<std::uint8_t>(line + byte));
    LoggerWideSettings w;
    decodeSignalRecord(scratch, w);
    EXPECT_EQ(w.signalSamples[0], 2);
    EXPECT_EQ(w.signalSamples[96], 8 + 2);
    EXPECT_EQ(w.signalSamples[99], 8 + 5);
    ASSERT_TRUE(w.signalRecord());
    decodeHubRecords(scratch, w);
    EXPECT_EQ(w.hubRecords[32], 2 + 10);
    decodeProfiles(scratch, w);
    EXPECT_EQ(w.alarmProfiles[9][0], 36 + 2);
    EXPECT_EQ(w.alarmProfiles[9][47], 39 + 13);
    decodeCounters(scratch, w);
    EXPECT_EQ(w.messageCountA, 0x0203);
    EXPECT_EQ(w.lastError, 6);

    put(scratch, 0, 2, {'0', '7', '7', 0});
    put(scratch, 1, 2, {'+', '4'});
    // The voice number stops at the zero after "077".
    decodeNumbers(scratch, w);
    EXPECT_EQ(w.voiceNumber, "077");
    EXPECT_EQ(w.dataNumber.substr(0, 2), "+4");

    put(scratch, 8, 5, {100});
    decodeSignalRecord(scratch, w);
    EXPECT_FALSE(w.signalRecord());
}

TEST(LoggerClock, UsesTheClockCenturyRuleAndRequestsASetForABadDate) {
    struct Case {
        int day, month, year2;
        CalendarTime clock;
        int setRequested;
    } cases[] = {
        {31, 12, 37, CalendarTime::fromParts(2037, 12, 31, 23, 59, 30), 0},
        {1, 6, 71, CalendarTime::fromParts(1971, 6, 1, 23, 59, 30), 0},
        {1, 6, 60, CalendarTime::fromParts(2060, 6, 1, 23, 59, 30), 1},
        {1, 6, 61, CalendarTime::fromParts(1961, 6, 1, 23, 59, 30), 1},
        {0, 6, 24, CalendarTime::fromParts(2024, 5, 31, 23, 59, 30), 1},
    };
    for (const auto& c : cases) {
        LoggerSetup r = test_image::singleChannel(500);
        put(r, 0, 2, {59, 23, 0, c.day, c.month, c.year2});
        put(r, 2, 8, {30});
        LoggerWideSettings w;
        (void)decodeLogger(r, w);
        EXPECT_EQ(loggerClock(r, w), c.clock) << c.day << "/" << c.month << "/" << c.year2;
        EXPECT_EQ(w.clockReference, c.clock);
        EXPECT_EQ(w.clockSetRequested, c.setRequested) << c.day << "/" << c.month << "/" << c.year2;
    }
}

// Firmware 0 gives seconds 0 even though the seconds byte holds 30.
TEST(LoggerClock, SecondsAreZeroWithoutAFirmwareNumber) {
    LoggerSetup r = test_image::singleChannel(0);
    put(r, 0, 2, {0, 12, 0, 1, 1, 24});
    put(r, 2, 8, {30});
    LoggerWideSettings w;
    (void)decodeLogger(r, w);
    EXPECT_EQ(loggerClock(r, w).second, 0);
}

// 0xFE has low bits 10, hence channel 2.
TEST(CurrentChannel, TakenFromTheLowTwoBits) {
    LoggerSetup r;
    put(r, 2, 9, {0xFE});
    LoggerWideSettings w;
    takeCurrentChannel(r, w);
    EXPECT_EQ(w.currentChannel, 2);
}

// The list shows only with a sampling interval. In start-stop mode 8 it is hidden when the fastest
// start-stop time is 10 ms, and shown again at 100 ms.
TEST(SamplingList, HiddenAtTheTenMillisecondTable) {
    LoggerWideSettings w;
    w.hasSamplingInterval = 1;
    EXPECT_TRUE(samplingListShown(w));
    w.startStopMode = 8;
    w.fastestStartStopMs = 10;
    EXPECT_FALSE(samplingListShown(w));
    w.fastestStartStopMs = 100;
    EXPECT_TRUE(samplingListShown(w));
    w.hasSamplingInterval = 0;
    EXPECT_FALSE(samplingListShown(w));
}
