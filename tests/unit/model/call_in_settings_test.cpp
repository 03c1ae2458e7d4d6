/*
 * Tests the call-in setters of LoggerWideSettings, the hub record text lines and the daily signal
 * record. Each setter runs on a fresh decoded copy. Storing the value already held must succeed
 * without raising callInChanged. An out-of-range value must fail and leave the fields alone. A
 * different value in range must set the flag to 1. The hub and signal tests fill the raw arrays
 * directly.
 */
#include "logger_wide_settings.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Setter = std::function<bool(LoggerWideSettings&)>;

// A null refused setter means the table gives that field no value to refuse, so that step is
// skipped.
struct SetterCase {
    const char* name;
    Setter same;     // stores the value already held
    Setter differs;  // stores another value in range
    Setter refused;  // a value out of range
};

// These are the values the same setters store again; each case's same step must match a field set
// here, or it would raise the flag.
LoggerWideSettings decodedCallIn() {
    LoggerWideSettings w;
    w.hostNumber = "01234567";
    w.firstCallInTime = "08:30";
    w.secondCallInTime = "17:45";
    w.messagesLeft = "20";
    w.callInDays = {0, 1, 1, 1, 1, 1, 0};
    w.routingNumber = 4;
    w.randomHours = 1;
    w.trigger = 1;
    return w;
}

}  // namespace

TEST(CallInSetters, FlagOnlyOnADifferenceAndRefuseValuesOutOfRange) {
    const SetterCase cases[] = {
        {"host", [](auto& w) { return w.setHostNumber("01234567"); },
         [](auto& w) { return w.setHostNumber("0123"); }, nullptr},
        {"call type", [](auto& w) { return w.setCallType(0); }, [](auto& w) { return w.setCallType(1); },
         [](auto& w) { return w.setCallType(2); }},
        {"full sms", [](auto& w) { return w.setFullSms(0); }, [](auto& w) { return w.setFullSms(1); },
         [](auto& w) { return w.setFullSms(-1); }},
        {"call in", [](auto& w) { return w.setCallInOn(0); }, [](auto& w) { return w.setCallInOn(1); },
         [](auto& w) { return w.setCallInOn(7); }},
        {"routing", [](auto& w) { return w.setRoutingNumber(4); }, [](auto& w) { return w.setRoutingNumber(15); },
         [](auto& w) { return w.setRoutingNumber(16); }},
        {"trigger", [](auto& w) { return w.setTrigger(1); }, [](auto& w) { return w.setTrigger(2); },
         [](auto& w) { return w.setTrigger(3); }},
        {"first time", [](auto& w) { return w.setFirstCallInTime("08:30"); },
         [](auto& w) { return w.setFirstCallInTime("23:59"); },
         [](auto& w) { return w.setFirstCallInTime("24:00"); }},
        {"second time", [](auto& w) { return w.setSecondCallInTime("17:45"); },
         [](auto& w) { return w.setSecondCallInTime("00:00"); },
         [](auto& w) { return w.setSecondCallInTime("  :  "); }},
        {"messages", [](auto& w) { return w.setMessagesLeft("20"); }, [](auto& w) { return w.setMessagesLeft("0"); },
         nullptr},
        {"random", [](auto& w) { return w.setRandomHours(1); }, [](auto& w) { return w.setRandomHours(3); },
         [](auto& w) { return w.setRandomHours(4); }},
        {"day", [](auto& w) { return w.setCallInDay(0, 0); }, [](auto& w) { return w.setCallInDay(6, 1); },
         [](auto& w) { return w.setCallInDay(7, 1); }},
        {"listen", [](auto& w) { return w.setHubListen(0); }, [](auto& w) { return w.setHubListen(3); },
         [](auto& w) { return w.setHubListen(4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggerWideSettings w = decodedCallIn();
        EXPECT_TRUE(c.same(w));
        EXPECT_EQ(w.callInChanged, 0);
        // The refusal comes before the differing value, so the flag is still 0 and any side effect
        // shows. Three fields are compared as a sample of the block.
        if (c.refused) {
            EXPECT_FALSE(c.refused(w));
            EXPECT_EQ(w.callInChanged, 0);
            LoggerWideSettings untouched = decodedCallIn();
            EXPECT_EQ(w.hostNumber, untouched.hostNumber);
            EXPECT_EQ(w.secondCallInTime, untouched.secondCallInTime);
            EXPECT_EQ(w.callInDays, untouched.callInDays);
        }
        EXPECT_TRUE(c.differs(w));
        EXPECT_EQ(w.callInChanged, 1);
    }
}

TEST(CallInSetters, TextsAreCutOrRefusedByTheirFields) {
    LoggerWideSettings w = decodedCallIn();
    // An 18-character number is refused outright, and a 16-character one is kept whole, while the
    // messages field cuts 1234 to three characters.
    EXPECT_FALSE(w.setHostNumber("+44123456789012345"));
    EXPECT_TRUE(w.setHostNumber("+441234567890123"));
    EXPECT_EQ(w.hostNumber, "+441234567890123");
    w.setMessagesLeft("1234");
    EXPECT_EQ(w.messagesLeft, "123");
    w.setCallInDay(6, 1);
    EXPECT_EQ(w.callInDays, (std::array<int, 7>{0, 1, 1, 1, 1, 1, 1}));
}

TEST(HubRecordLines, OneLinePerRecordWithPaddedNumbers) {
    LoggerWideSettings w;
    // The first byte is the record count, followed by seven bytes per record: a kind letter, a
    // big-endian 32-bit number and two byte values. So 0x3039 prints as 00012345, and all-ones
    // prints as 4294967295.
    const std::uint8_t table[] = {3,
                                  'L', 0x00, 0x00, 0x30, 0x39, 7, 120,
                                  'N', 0xFF, 0xFF, 0xFF, 0xFF, 0, 5,
                                  'Q', 0x00, 0x00, 0x00, 0x01, 99, 100};
    std::copy(std::begin(table), std::end(table), w.hubRecords.begin());
    const std::vector<std::string> expected{
        "Leak      00012345   07   120   ",
        "No Leak   4294967295   00   05   ",
        "          00000001   99   100   ",
    };
    EXPECT_EQ(w.hubRecordLines(), expected);
}

TEST(HubRecordLines, CountIsLimitedToTheRecordsTheTableHolds) {
    struct Case {
        std::uint8_t count;
        std::size_t lines;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 4}, {255, 4}};
    for (const auto& c : cases) {
        LoggerWideSettings w;
        w.hubRecords.fill('W');
        w.hubRecords[0] = c.count;
        const auto lines = w.hubRecordLines();
        EXPECT_EQ(lines.size(), c.lines) << int(c.count);
        for (const auto& line : lines) EXPECT_EQ(line.substr(0, 10), "Warning   ");
    }
}

TEST(DailySignalRecord, PresentOnlyWithAnIndexBelow32) {
    LoggerWideSettings w;
    // Element 0 holds the newest index, and the samples follow from element 1, so samples[0] reads
    // 1 and samples[31] reads 32.
    for (std::size_t i = 0; i < w.signalSamples.size(); ++i) w.signalSamples[i] = static_cast<std::uint8_t>(i);
    w.signalSamples[0] = 31;
    const auto daily = w.dailySignalRecord();
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->newestIndex, 31);
    EXPECT_EQ(daily->samples[0], 1);
    EXPECT_EQ(daily->samples[31], 32);
    w.signalSamples[0] = 32;
    EXPECT_FALSE(w.dailySignalRecord());
}
