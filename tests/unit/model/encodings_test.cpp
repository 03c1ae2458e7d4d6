/*
 * Tests the encoding helpers: BCD fields, hex digits, date validity and the two century rules,
 * calendar arithmetic, sampling-interval codes, lists and positions, call-in periods, fixed texts,
 * the pulse divisor and pulse scaling, meter totals, alarm delays and pre-power codes. Byte-level
 * helpers read or write a LoggerSetup patched with put. The rest are pure functions checked
 * against table rows, several of them in both directions.
 */
#include "encodings.h"

#include <gtest/gtest.h>

#include "image_builder.h"
#include "logger_setup.h"

using namespace encodings;
using test_image::put;

// 0xA0,0x00 would read as 10 thousands, which is 10000 and so reads as 0. 0xFF,0xFF also reaches
// at least 10000 and reads as 0.
TEST(Bcd, FourDigitFieldsReadAsDecimalAndTenThousandOrMoreAsZero) {
    struct Case {
        int high, low, expected;
    } cases[] = {
        {0x12, 0x34, 1234}, {0x99, 0x99, 9999}, {0x00, 0x07, 7}, {0xA0, 0x00, 0}, {0xFF, 0xFF, 0}};
    for (const auto& c : cases) {
        LoggerSetup s;
        put(s, 3, 4, {c.high, c.low});
        EXPECT_EQ(readBcd4(s, 3, 4), c.expected) << std::hex << c.high << c.low;
    }
}

TEST(Bcd, WritingKeepsTheLowDigitsMostSignificantFirst) {
    LoggerSetup s;
    // Six bytes from byte 8 take twelve digits, most significant first, so bytes 8 and 13 both
    // hold 0x12.
    writeBcd(s, 0, 8, 6, 123456789012ULL);
    EXPECT_EQ(s.byteAt(0, 8), 0x12);
    EXPECT_EQ(s.byteAt(0, 13), 0x12);
    EXPECT_EQ(readBcd(s, 0, 8, 12), 123456789012ULL);
    writeBcd(s, 3, 11, 3, 1234567);  // seven digits into six: the top one is lost
    EXPECT_EQ(readBcd(s, 3, 11, 6), 234567u);
}

TEST(HexDigits, AcceptBothCasesAndRejectTheRest) {
    EXPECT_EQ(hexDigitValue('0'), 0);
    EXPECT_EQ(hexDigitValue('9'), 9);
    EXPECT_EQ(hexDigitValue('A'), 10);
    EXPECT_EQ(hexDigitValue('f'), 15);
    EXPECT_EQ(hexDigitValue('g'), -1);
    EXPECT_EQ(hexDigitValue(' '), -1);
    EXPECT_EQ(hexByte(0xAB), "ab");
    EXPECT_EQ(hexByte(0x05), "05");
}

// Valid years are 00 to 37 and 71 to 99, days 1 to 31, and months 1 to 12.
TEST(Dates, ValidityFollowsDayMonthAndTheTwoYearWindows) {
    struct Case {
        DateParts date;
        bool valid;
    } cases[] = {
        {{1, 1, 71}, true},  {{31, 12, 99}, true}, {{15, 6, 0}, true},   {{1, 1, 37}, true},
        {{1, 1, 38}, false}, {{1, 1, 70}, false},  {{0, 1, 10}, false},  {{32, 1, 10}, false},
        {{1, 0, 10}, false}, {{1, 13, 10}, false}, {{1, 1, 100}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidDate(c.date), c.valid)
            << c.date.day << "/" << c.date.month << "/" << c.date.year2;
}

TEST(Dates, InvalidDateBecomesFirstOfJanuary2001) {
    const auto checked = checkDate({0, 0, 0});
    EXPECT_FALSE(checked.valid);
    EXPECT_EQ(dateText(checked.date.day, checked.date.month, checked.date.year2), "01/01/01");
    EXPECT_EQ(calendarDate(checked.date), CalendarTime::fromParts(2001, 1, 1, 0, 0, 0));
}

// Entered dates map 0 to 38 into the 2000s, 39 to 70 to 1970, and 71 to 99 into the 1900s. The
// clock maps 0 to 60 into the 2000s and 61 to 99 into the 1900s.
TEST(Dates, EnteredDatesAndTheLoggerClockUseDifferentCenturyRules) {
    struct Case {
        int year2, entered, clock;
    } cases[] = {
        {0, 2000, 2000},  {37, 2037, 2037}, {38, 2038, 2038}, {39, 1970, 2039}, {60, 1970, 2060},
        {61, 1970, 1961}, {69, 1970, 1969}, {70, 1970, 1970}, {71, 1971, 1971}, {99, 1999, 1999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fullYearOfDate(c.year2), c.entered) << c.year2;
        EXPECT_EQ(fullYearOfClock(c.year2), c.clock) << c.year2;
    }
}

TEST(Dates, TextsParseOnlyInTheirShape) {
    ASSERT_TRUE(parseDateText("05/11/24"));
    EXPECT_EQ(parseDateText("05/11/24")->month, 11);
    EXPECT_FALSE(parseDateText(EmptyDateText));
    EXPECT_FALSE(parseDateText("05-11-24"));
    ASSERT_TRUE(parseDurationText("01:02:03"));
    // 1 h, 2 min and 3 s: 3600 + 120 + 3 = 3723 seconds.
    EXPECT_EQ(*parseDurationText("01:02:03"), 3723);
    EXPECT_FALSE(parseDurationText("01:02"));
    EXPECT_EQ(controllerDurationText(178), "29:40");
    EXPECT_EQ(controllerDurationText(10), "01:40");
}

TEST(CalendarTimes, CarryAcrossMonthAndYearEnds) {
    EXPECT_EQ(CalendarTime::fromParts(2023, 12, 31, 23, 59, 30).plusSeconds(70),
              CalendarTime::fromParts(2024, 1, 1, 0, 0, 40));
    EXPECT_EQ(CalendarTime::fromParts(2024, 2, 28, 23, 59, 0).plusSeconds(70),
              CalendarTime::fromParts(2024, 2, 29, 0, 0, 10));
    // Month 13 normalises to January of the next year.
    EXPECT_EQ(CalendarTime::fromParts(1999, 13, 1, 0, 0, 0),
              CalendarTime::fromParts(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(CalendarTime::fromParts(1970, 1, 1, 0, 0, 0).toSeconds(), 0);
}

// The code's table depends on the start-stop mode and the fastest time. Code 3 in the 10 ms table
// shows "0.0625 sec" yet gives 60 ms as a whole number.
TEST(Intervals, CodesGiveTextAndTimeOfTheTableInUse) {
    struct Case {
        int code, startStop, fastest;
        const char* text;
        int ms;
    } cases[] = {
        {0, 0, 60000, "1 sec", 1000}, {4, 0, 60000, "60 min", 3600000},
        {7, 0, 1000, "5 sec", 5000},  {0, 8, 100, "0.1 sec", 100},
        {7, 8, 1000, "1 min", 60000}, {3, 8, 10, "0.0625 sec", 60},
        {0, 8, 10, "0.01 sec", 10},   {7, 8, 10, "1 sec", 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intervalText(c.code, c.startStop, c.fastest), c.text) << c.code;
        EXPECT_EQ(intervalMs(c.code, c.startStop, c.fastest), c.ms) << c.code;
    }
    EXPECT_EQ(intervalListText(24), "none");
    EXPECT_EQ(intervalListText(-1), "none");
    EXPECT_EQ(intervalListText(1), "5 sec");
}

// Normal lists drop codes faster than the fastest normal time: 60000 ms keeps 7 to 4. Start-stop
// with fastest 10 ms offers codes 23 to 16, and with 100 ms offers 15 to 8.
TEST(Intervals, OfferedListsRunLongestFirstDownToTheFastest) {
    struct Case {
        int startStop, fastestNormal, fastestStartStop;
        std::vector<int> offered;
    } cases[] = {
        {0, 60000, 60000, {7, 6, 5, 4}},
        {0, 1000, 1000, {7, 6, 5, 4, 3, 2, 1, 0}},
        {0, 5000, 5000, {7, 6, 5, 4, 3, 2, 1}},
        {8, 1000, 10, {23, 22, 21, 20, 19, 18, 17, 16}},
        {8, 1000, 100, {15, 14, 13, 12, 11, 10, 9, 8}},
        {8, 1000, 1000, {15, 14, 13, 12, 11}},
        {8, 10000, 10000, {15, 14, 13}},
        {8, 60000, 60000, {15}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offeredIntervals(c.startStop, c.fastestNormal, c.fastestStartStop), c.offered)
            << c.startStop << " " << c.fastestNormal << " " << c.fastestStartStop;
}

TEST(Intervals, PositionsAndCodesMapBothWays) {
    // The display order of the normal codes; start-stop positions map to 7 − position instead.
    const int normal[8] = {4, 3, 2, 1, 6, 5, 7, 0};
    for (int position = 0; position < 8; ++position) {
        EXPECT_EQ(intervalCodeAtPosition(position, 0), normal[position]);
        EXPECT_EQ(intervalPositionOfCode(normal[position], 0), position);
        EXPECT_EQ(intervalCodeAtPosition(position, 8), 7 - position);
        EXPECT_EQ(intervalPositionOfCode(7 - position, 8), position);
    }
    EXPECT_EQ(intervalCodeAtPosition(8, 0), -1);
    // The offered list and the codes agree: position i of the list shows the code's text.
    const auto offered = offeredIntervals(0, 1000, 1000);
    for (int position = 0; position < 8; ++position)
        EXPECT_EQ(intervalListText(offered[position]),
                  intervalText(intervalCodeAtPosition(position, 0), 0, 1000));
}

TEST(CallIn, PeriodTextsAndPositionsRoundTrip) {
    for (int position = 0; position < CallInPeriodCount; ++position)
        EXPECT_EQ(callInPeriodPosition(callInPeriodText(position)), position) << position;
    struct Case {
        const char* text;
        int position;
    } cases[] = {{"00:00", 0}, {"00:03", 0},  {"00:06", 1}, {"00:25", 4},
                 {"05:00", 9}, {"07:00", 10}, {"01:30", 4}};
    for (const auto& c : cases) EXPECT_EQ(callInPeriodPosition(c.text), c.position) << c.text;
}

TEST(Texts, LastErrorsTypesAndNumbers) {
    EXPECT_EQ(lastErrorText(1), "Low Battery");
    EXPECT_EQ(lastErrorText(7), "TX Failed");
    // Codes outside 1 to 7, such as 0 and 8, give "None".
    EXPECT_EQ(lastErrorText(0), "None");
    EXPECT_EQ(lastErrorText(8), "None");
    EXPECT_EQ(analogueTypeName(4), "Tempreture");
    EXPECT_EQ(analogueTypeName(11), "");
    EXPECT_EQ(analogueTypeUnit(2, 0x300), " m");
    EXPECT_EQ(analogueTypeUnit(10, 0x300), "ppm");
    EXPECT_EQ(analogueTypeUnit(0, 0x150), "");
    EXPECT_EQ(pulseTypeName(3), "Quad Bi.");
    EXPECT_EQ(pulseUnitPerSecond(5), " J/s");
    EXPECT_EQ(pulseUnitPerPulse(1), " l/p");
    EXPECT_EQ(phoneNumberText("0123"), "0123");
    EXPECT_EQ(phoneNumberText("+44"), "UNKOWN");
    EXPECT_EQ(phoneNumberText(""), "UNKOWN");
}

TEST(PulseDivisor, TableEntryOrCustomWithZeroReadingAsTenThousand) {
    struct Case {
        int select;
        std::initializer_list<int> custom;
        long divisor;
    } cases[] = {
        {0x00, {0, 0, 0, 0}, 1000},
        {0x07, {0, 0, 0, 0}, 1000000},
        {0x08, {0, 0, 0, 0}, 10},
        {0x0F, {0, 0, 0, 0}, 10000},
        {0x10, {0x80, 0x00, 0x80, 0x00}, 10000},
        {0x10, {0x80, 0x03, 0x86, 0xA0}, 100000},
        {0x1F, {0x80, 0x00, 0xA7, 0x10}, 10000},
    };
    for (const auto& c : cases) {
        LoggerSetup s;
        put(s, 1, 6, {c.select});
        put(s, 2, 2, c.custom);
        EXPECT_EQ(pulseDivisor(s), c.divisor) << std::hex << c.select;
    }
}

TEST(PulseDivisor, CustomBytesReadBackAsWritten) {
    // Includes 2^30 − 1 as the largest value round-tripped through customDivisorBytes.
    for (long d : {1L, 127L, 128L, 10000L, 32768L, 100000L, 1000000L, (1L << 30) - 1}) {
        LoggerSetup s;
        put(s, 1, 6, {0x10});
        const auto bytes = customDivisorBytes(d);
        put(s, 2, 2, {bytes[0], bytes[1], bytes[2], bytes[3]});
        EXPECT_EQ(pulseDivisor(s), d);
    }
}

TEST(PulseScaling, CountsAndValuesConvertBothWays) {
    // 600 counts with divisor 10000 and interval 60000 gives 100.0. Negative values become 0 and
    // huge ones are capped at 0xFFFE.
    EXPECT_DOUBLE_EQ(pulseCountToValue(600, 10000, 60000), 100.0);
    EXPECT_EQ(pulseValueToCount(100.0, 10000, 60000), 600);
    EXPECT_EQ(pulseValueToCount(0.083, 10000, 60000), 0);   // 0.498 rounds down
    EXPECT_EQ(pulseValueToCount(0.0834, 10000, 60000), 1);  // 0.5004 rounds up
    EXPECT_EQ(pulseValueToCount(-5.0, 10000, 60000), 0);
    EXPECT_EQ(pulseValueToCount(1e12, 10000, 60000), 0xFFFE);
}

TEST(MeterTotal, ReadsDigitsTimesDivisorInMillionths) {
    LoggerSetup s;
    put(s, 0, 8, {0x00, 0x00, 0x00, 0x01, 0x23, 0x45});
    // The BCD digits 000000012345 times divisor 10000 give 123450000 millionths, which is
    // 123.450000; with 1000 they give 12.345000.
    EXPECT_EQ(meterTotalText(s, 10000), "123.450000");
    EXPECT_EQ(meterTotalText(s, 1000), "12.345000");
}

TEST(MeterTotal, WritesTheTwelveLowDigits) {
    struct Case {
        double total;
        long divisor;
        std::array<std::uint8_t, 6> bytes;
    } cases[] = {
        {123.45, 10000, {0x00, 0x00, 0x00, 0x01, 0x23, 0x45}},
        {1.5, 1000, {0x00, 0x00, 0x00, 0x00, 0x15, 0x00}},
        {0.0, 1000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {1e10, 10, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // 1e15 pulses: the meter wraps
        {999999999999.0, 1000000, {0x99, 0x99, 0x99, 0x99, 0x99, 0x99}},
    };
    for (const auto& c : cases) {
        const auto bytes = meterTotalBytes(c.total, c.divisor);
        ASSERT_TRUE(bytes) << c.total;
        EXPECT_EQ(*bytes, c.bytes) << c.total;
    }
    // A negative total or a zero divisor gives no bytes.
    EXPECT_FALSE(meterTotalBytes(-1.0, 1000));
    EXPECT_FALSE(meterTotalBytes(1.0, 0));
}

TEST(AlarmDelays, ShowWholeSecondsOfTheIntervalCountCappedAt99Hours) {
    struct Case {
        int delay, intervalMs;
        const char* text;
    } cases[] = {
        {1, 60000, "00:01:00"},   {0, 60000, "04:16:00"}, {100, 3600000, "99:00:00"},
        {255, 100, "00:00:00"},   {0, 100, "00:00:00"},   {3, 1000, "00:00:03"},
        {45, 900000, "11:15:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(alarmDelayText(static_cast<std::uint8_t>(c.delay), c.intervalMs), c.text)
            << c.delay;
}

TEST(AlarmDelays, TypedDelaysRoundUpToWholeIntervals) {
    struct Case {
        const char* text;
        int intervalMs, delay;
    } cases[] = {
        {"00:05:00", 60000, 5}, {"00:05:01", 60000, 6}, {"04:15:00", 60000, 255},
        {"04:16:00", 60000, 0}, {"99:00:00", 60000, 0}, {"00:00:01", 100, 10},
        {"00:00:00", 60000, 1},  // no delay is the shortest one, not 256 intervals
    };
    for (const auto& c : cases) {
        const auto delay = alarmDelayFromText(c.text, c.intervalMs);
        ASSERT_TRUE(delay) << c.text;
        EXPECT_EQ(*delay, c.delay) << c.text;
    }
    // Text not in hh:mm:ss form is rejected.
    EXPECT_FALSE(alarmDelayFromText("5 min", 60000));
}

TEST(PrePower, CodesShowTheirTimeAndTimesPickTheFirstFittingMultiplier) {
    struct Case {
        double seconds;
        int code;
        const char* shown;
    } cases[] = {
        {0.0, 0x00, "0"},     {0.1, 0x05, "0.1"},   {1.0, 0x32, "1"},
        {1.26, 0x3F, "1.26"}, {1.27, 0x4C, "1.2"},  {2.0, 0x54, "2"},
        {126.0, 0xFF, "126"}, {500.0, 0xFF, "126"}, {-3.0, 0x00, "0"},
    };
    for (const auto& c : cases) {
        const std::uint8_t code = prePowerCodeFor(c.seconds);
        EXPECT_EQ(code, c.code) << c.seconds;
        EXPECT_EQ(prePowerText(code), c.shown) << c.seconds;
    }
}
