/*
 * Checks the alarm helpers. It covers which profile slot a channel's input uses and how alarm
 * counts and values convert through the channel's input scaling, with NoAlarmValue and -1.0
 * meaning no value. It also covers how profile counts are read from the wide settings.
 */
#include "alarm_values.h"

#include <gtest/gtest.h>

#include "decoders.h"
#include "image_builder.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

using test_image::put;

// Slots run two per input, counting the inputs of the channels before. For example, with fitted
// 0x0F, channel 0 uses slots 0 to 3, so channel 1's pulse starts at 4 and its analogue at 6.
TEST(ProfileSlots, TwoSlotsPerInputWithAlarmsOfEachChannelBefore) {
    struct Case {
        int fitted, channel;
        AlarmInput input;
        int which, slot;
    } cases[] = {
        {0x0F, 0, AlarmInput::Pulse, 0, 0},    {0x0F, 0, AlarmInput::Analogue, 1, 3},
        {0x0F, 1, AlarmInput::Pulse, 0, 4},    {0x0F, 1, AlarmInput::Analogue, 0, 6},
        {0x0A, 1, AlarmInput::Analogue, 0, 2}, {0x09, 1, AlarmInput::Analogue, 1, 3},
        {0x2A, 2, AlarmInput::Analogue, 1, 5},
    };
    for (const auto& c : cases) {
        LoggerSetup record0 = test_image::multiChannel(c.fitted, 900);
        LoggerWideSettings wide;
        EXPECT_EQ(profileSlot(record0, wide, c.channel, c.input, c.which), c.slot)
            << std::hex << c.fitted << std::dec << " channel " << c.channel;
    }
}

TEST(AlarmValues, NoValueIsMinusOneAndCountsConvertWithTheInput) {
    LoggerSetup r = test_image::singleChannel(500);
    put(r, 1, 6, {0x01});  // divisor 10000
    put(r, 2, 6, {0x01});  // 1 min logging interval
    LoggerWideSettings wide;
    ASSERT_EQ(decodeLogger(r, wide), SetupCheck::Valid);
    decodeChannel(r, wide);
    EXPECT_EQ(alarmValueOfCount(r, wide, AlarmInput::Pulse, NoAlarmValue), -1.0);
    EXPECT_EQ(alarmCountOfValue(r, wide, AlarmInput::Analogue, -1.0), NoAlarmValue);
    // With divisor 10000 and a one-minute interval, 600 counts map to 100.0 and back again.
    EXPECT_DOUBLE_EQ(alarmValueOfCount(r, wide, AlarmInput::Pulse, 600), 100.0);
    EXPECT_EQ(alarmCountOfValue(r, wide, AlarmInput::Pulse, 100.0), 600);
}

TEST(AlarmValues, ProfileCountsReadTheSlotBigEndian) {
    LoggerWideSettings wide;
    wide.alarmProfiles[2][0] = 0x12;
    wide.alarmProfiles[2][1] = 0x34;
    // Slot 2's bytes 0x12 and 0x34 read as the word 0x1234, while slots 10 and -1 give
    // NoAlarmValue.
    EXPECT_EQ(profileCounts(wide, 2)[0], 0x1234);
    EXPECT_EQ(profileCounts(wide, 10)[0], NoAlarmValue);
    EXPECT_EQ(profileCounts(wide, -1)[23], NoAlarmValue);
}
