/*
 * Tests loadShownSetup and the hand-over of a logger read, using AlarmLogger to build one image
 * with alarms, date, time and an optional controller, then copy it into every record. The tests
 * cover full reads, the choice of front page, capture of the logger clock, handling of an invalid
 * date and offline loads. Full reads decode the channel, alarm and controller values from the
 * handed-over records. Offline loads work from record 0 alone.
 */
#include "shown_setup.h"

#include <gtest/gtest.h>

#include "../model/image_builder.h"
#include "handed_over.h"

using test_image::put;
using test_image::putWord;

namespace {

// Firmware value written into the image and expected back unchanged in shown.firmware.
constexpr int AlarmFirmware = 0x360;

// A multi-channel logger with both inputs of channel 0 and 1 fitted, both
// alarms armed, and a controller, as a link thread hands it over: the images
// copied in and the logger-wide values decoded on the link thread.
struct AlarmLogger : HandedOver {
    explicit AlarmLogger(int controllerMode, int currentChannel = 0) {
        LoggerSetup image = test_image::multiChannel(0x0F, AlarmFirmware);
        put(image, 9, 11, {0});
        if (controllerMode != 0) test_image::addController(image, controllerMode);
        // Current channel as the logger reports it; FrontPageFollowsTheLoggersCurrentChannel
        // varies it to drive the front page choice.
        put(image, 2, 9, {currentChannel});
        put(image, 0, 2, {30, 14, 0, 17, 5, 24});  // 14:30, 17/05/24
        put(image, 2, 8, {45});
        // Pulse alarm high 1200 low 300 delay 4, analogue high 0x0800 low 0x0100 delay 6.
        putWord(image, 5, 12, 1200);
        putWord(image, 6, 2, 300);
        put(image, 6, 4, {4});
        putWord(image, 5, 6, 0x0800);
        putWord(image, 5, 8, 0x0100);
        put(image, 5, 10, {6});
        put(image, 5, 4, {0x08});   // analogue: armed, mode 2
        put(image, 5, 11, {0x00});  // pulse: armed, mode 1
        put(image, 6, 5, {'0', '7', '7', '0', '0', '9', '0', '0', '1'});
        // Every record starts as a copy of the same image, so each channel's record must decode to
        // the same alarm values.
        std::array<LoggerSetup, LinkBlock::RecordCount> read;
        for (auto& record : read) record = image;
        put(read[3], 0, 12, {0x00});  // controller on, automatic
        // Non-zero offset set beforehand so CapturesTheLoggerClock can see the hand-over reset it
        // to 0.
        data.wide.clockOffset = std::chrono::seconds(7200);
        EXPECT_TRUE(handOver(read));
    }
};

}  // namespace

// The loop covers every shown channel, and the alarm number is compared on the nine characters put
// at page 6 offset 5.
TEST(ShownSetup, FullReadDecodesEveryChannelWithItsAlarmsAndTheController) {
    AlarmLogger logger(2);
    const ShownSetup& shown = logger.shown;
    EXPECT_TRUE(shown.controller);
    EXPECT_EQ(shown.firmware, AlarmFirmware);
    EXPECT_EQ(shown.channelCount, logger.block.records[0].channelCount());
    for (int i = 0; i < shown.channelCount; ++i) {
        const LoggerSetup& r = logger.block.records[std::size_t(i)];
        EXPECT_EQ(r.pulseValueA(), 1200) << i;
        EXPECT_EQ(r.pulseValueB(), 300) << i;
        EXPECT_EQ(r.pulseDelay(), 4) << i;
        EXPECT_EQ(r.pulseAlarmMode(), 1) << i;
        EXPECT_EQ(r.analogueValueA(), 0x0800) << i;
        EXPECT_EQ(r.analogueAlarmMode(), 2) << i;
    }
    EXPECT_EQ(logger.data.wide.alarmNumber.substr(0, 9), "077009001");
    EXPECT_EQ(logger.block.records[3].controllerParam(1), 1);
    EXPECT_EQ(logger.block.records[3].controllerParam(2), 1);
}

// Without a controller, a current channel past the last one falls back to the last channel, so 3
// gives page 1. With a controller, 3 gives page 2, the page after the two channel pages.
// currentChannel itself is kept raw.
TEST(ShownSetup, FrontPageFollowsTheLoggersCurrentChannel) {
    struct Case {
        int controllerMode;
        int currentChannel;
        int frontPage;
    } cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 3, 1},  // beyond the channels: the last channel
        {2, 1, 1}, {2, 3, 2},             // with a controller: the controller page
    };
    for (const auto& c : cases) {
        AlarmLogger logger(c.controllerMode, c.currentChannel);
        const ShownSetup& shown = logger.shown;
        ASSERT_EQ(shown.channelCount, 2);
        EXPECT_EQ(shown.frontPage, c.frontPage) << c.controllerMode << " " << c.currentChannel;
        EXPECT_EQ(shown.currentChannel, c.currentChannel);
    }
}

TEST(ShownSetup, CapturesTheLoggerClockAtHandOverAndKeepsItRunning) {
    AlarmLogger logger(0);
    // Reload with tick 1000 as the moment of capture, so at(1075) must be 75 seconds later than
    // the logger clock.
    const ShownSetup shown = loadShownSetup(logger.block, ShownLoad::FullRead, 1000);
    const CalendarTime read = CalendarTime::fromParts(2024, 5, 17, 14, 30, 45);
    EXPECT_EQ(shown.loggerTime.clock, read);
    EXPECT_EQ(shown.loggerTime.at(1000 + 75), read.plusSeconds(75));
    EXPECT_EQ(logger.data.wide.clockReference, read);
    EXPECT_EQ(logger.data.wide.clockOffset.count(), 0);
    EXPECT_EQ(logger.data.wide.clockSetRequested, 0);
}

TEST(ShownSetup, AnInvalidLoggerDateAsksTheNextSendToSetTheClock) {
    AlarmLogger logger(0);
    auto read = logger.block.records;
    // The image holds 30,14,0,17,5,24 from offset 2, so offsets 5..7 are day, month and year; this
    // makes the date day 0, month 13.
    put(read[0], 0, 5, {0, 13, 24});
    logger.handOver(read);
    EXPECT_EQ(logger.data.wide.clockSetRequested, 1);
}

// Offline load uses record 0 only. The pulse delay edited to 9 reads back as 4 after loading, and
// alarmsChanged stays 0.
TEST(ShownSetup, OfflineLoadDecodesTheOneRecordWithItsAlarms) {
    AlarmLogger logger(0);
    logger.block.records[0].setPulseDelay(9);
    const ShownSetup shown = loadShownSetup(logger.block, ShownLoad::OfflineLoad, 0);
    EXPECT_EQ(shown.channelCount, 1);
    EXPECT_FALSE(shown.controller);
    EXPECT_EQ(logger.block.records[0].pulseDelay(), 4);
    EXPECT_EQ(logger.block.records[0].flags().alarmsChanged, 0);
    EXPECT_EQ(logger.block.records[0].pulseValueA(), 1200);
}

TEST(ShownSetup, OfflineLoadShowsTheControllersRecordOnlyWhenTheControllerWasCurrent) {
    struct Case {
        int controllerMode;
        int currentChannel;
        bool controller;
    } cases[] = {{2, 3, true}, {1, 3, true}, {2, 1, false}, {0, 3, false}};
    for (const auto& c : cases) {
        AlarmLogger logger(c.controllerMode, c.currentChannel);
        // Offline load reads record 0, so the controller byte must be set there rather than in
        // record 3.
        put(logger.block.records[0], 0, 12, {0x00});  // controller on, automatic
        const ShownSetup shown = loadShownSetup(logger.block, ShownLoad::OfflineLoad, 0);
        SCOPED_TRACE(std::to_string(c.controllerMode) + " " + std::to_string(c.currentChannel));
        EXPECT_EQ(shown.controller, c.controller);
        EXPECT_EQ(shown.channelCount, c.controller ? 0 : 1);
        EXPECT_EQ(shown.frontPage, 0);
        if (c.controller) {
            EXPECT_EQ(shown.controllerRecord, 0);
            EXPECT_EQ(logger.block.records[0].controllerParam(1), 1);
            EXPECT_EQ(logger.block.records[0].controllerParam(2), 1);
        } else {
            EXPECT_EQ(logger.block.records[0].pulseValueA(), 1200);
        }
    }
}
