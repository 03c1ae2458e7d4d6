/*
 * Checks that report::collect compares a received logger image with the edited copy and the wide
 * settings, and yields only the groups whose fields changed. The fixture builds one received
 * image, copies it into the record the page loads, decodes the received image, and loads the shown
 * setup. Each test then changes the edited record or the wide settings and compares the formatted
 * text. A last test covers the three call-in trigger texts.
 */
#include "setup_report.h"

#include <gtest/gtest.h>

#include "../app/handed_over.h"
#include "decoders.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"

namespace {

// Writes the characters from byte `first` of `line` onward, then a zero byte after the last one.
void writeText(LoggerSetup& s, int line, int first, const std::string& text) {
    int byte = first;
    for (char c : text) s.setByte(line, byte++, static_cast<std::uint8_t>(c));
    s.setByte(line, byte, 0);
}

// A two-channel logger of the multi-channel family, shown on its channel 1
// (pulse input alarms only), logging every 15 min, calling in by SMS.
LoggerSetup receivedLogger() {
    LoggerSetup s;
    s.setByte(1, 2, 'N');
    s.setByte(1, 3, 'W');
    s.setByte(1, 4, 0x00);
    s.setByte(1, 5, 0x01);
    s.setByte(1, 7, 0x00);         // sampling every second
    s.setByte(2, 6, 0x03);         // logging code 3: 15 min, pulse input
    s.setByte(2, 7, 0x05);
    s.setByte(2, 9, 0x01);         // channel 1
    s.setByte(2, 13, 0x00);
    s.setByte(4, 4, 23);           // multi-channel family
    s.setByte(4, 5, 0x05);         // channels 0 and 1, pulse alarms
    writeText(s, 6, 5, "012345678");
    writeText(s, 7, 2, "9");
    s.setByte(8, 2, 30);           // first call-in 00:30
    s.setByte(8, 3, 0);
    s.setByte(8, 4, 0x41);         // Sunday and Saturday
    writeText(s, 8, 5, "0800123");
    s.setByte(9, 11, 2);           // random hours
    s.setByte(9, 12, 0x63);        // SMS, on, interval trigger, routing 3
    s.setByte(9, 13, 5);           // messages left
    writeText(s, 10, 2, "Pump House");
    return s;
}

std::tm writtenAt() {
    std::tm t{};
    t.tm_hour = 9;
    t.tm_min = 4;
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 107;
    return t;
}

// The head names channel 2 of 2 for a logger whose current-channel byte is 1.
const std::string Head =
    "0\n00:00 00/00/00\nNW0001(Channel 2 of 2)  \nPump House\n09:04 05/03/07 \n"
    "Logger Setup (SMS on +447700900123) \n \n";

// The received setup as the SMS thread decodes it, and the shown (edited)
// record loaded for the page by the program's own load.
class ReportFromSetups : public ::testing::Test {
protected:
    // The edited record starts as an exact copy of the received image, so with nothing changed the
    // report is the head alone.
    void SetUp() override {
        edited.copyImageFrom(received);
        takeCurrentChannel(edited, wide);
        (void)decodeLogger(received, wide);
        decodeChannel(received, wide);
        load();
    }

    // Tests that change bytes of the edited record call this again, so the shown setup is reloaded
    // from those bytes.
    void load() { loadShownSetup(block, ShownLoad::OfflineLoad, 0); }

    std::string text() {
        return report::formatReport(
            report::collect(received, edited, wide, "447700900123", writtenAt()));
    }

    // Answers no to every question and ignores the send command, so setters that would ask
    // something return without a user.
    struct NoQuestions : SetupHost {
        bool askYesNo(const std::string&) override { return false; }
        void pressSendCommand() override {}
    };

    LoggerSetup received = receivedLogger();
    SessionData data;
    NoWindow window;
    LinkBlock block{data, window};
    // This is a reference into the block's first record, so edits here are what load() and
    // collect() read.
    LoggerSetup& edited = block.records[0];
    LoggerWideSettings& wide = data.wide;
    NoQuestions questions;
};

}  // namespace

TEST_F(ReportFromSetups, NothingChangedGivesTheHeadOnly) { EXPECT_EQ(text(), Head); }

TEST_F(ReportFromSetups, LocationAloneGivesTheLocationGroup) {
    ASSERT_TRUE(edited.setLocationText("Tank 2", wide, questions));
    EXPECT_EQ(text(), Head + "Location\n    Pump House\n->  Tank 2\n");
}

TEST_F(ReportFromSetups, AlarmNumberComesFromTheReceivedImageAndEndsWithoutLineEnd) {
    // The old number comes from the received image, not from the wide settings, and the group has
    // no final line end.
    wide.setAlarmNumber("0999");
    ASSERT_TRUE(wide.alarmNumberChanged);
    EXPECT_EQ(text(), Head + "Alarm Number\n    0123456789\n->  0999");
}

TEST_F(ReportFromSetups, CallInShowsBothDecodedSetupsAndHidesTheAlarmNumber) {
    // Byte 0x11 is decoded as data call, off, time trigger and routing 1. With random hours 2, the
    // new side reads "Call in time 00:30 over 2 hrs", while the received 0x63 gives the interval
    // text. Only the Call In group is printed even though the alarm number changed, and collect
    // leaves the wide host and alarm numbers as they were.
    writeText(edited, 8, 5, "0800999");
    edited.setByte(9, 12, 0x11);  // data call, off, time trigger, routing 1
    wide.callInChanged = 1;
    wide.setAlarmNumber("0999");
    const LoggerWideSettings before = wide;
    EXPECT_EQ(text(), Head +
                          "Call In\n    0800123, SMS(ON), Routing to 3\n"
                          "    Call in every 00:30min. Msg left = 5\n    Days sent Sun,Sat,\n"
                          "\n->  0800999 DATA(OFF), Routing to 1\n"
                          "    Call in time 00:30 over 2 hrs\n    Days sent Sun,Sat,\n");
    EXPECT_EQ(wide.hostNumber, before.hostNumber);
    EXPECT_EQ(wide.alarmNumber, "0999");
}

TEST_F(ReportFromSetups, LoggingIntervalShowsTheReceivedCodeAndTheEditedSetting) {
    // The received code 3 shows as "15 min" and the edited code 1 as "1 min".
    wide.loggingIntervalCode = 1;
    wide.loggingIntervalChanged = 1;
    EXPECT_EQ(text(), Head + "Logging \n    15 min\n->  1 min\n");
}

TEST_F(ReportFromSetups, ChannelTypesFollowTheEditedSetupsAlarmBits) {
    edited.setByte(2, 6, 0x23);  // both inputs in use
    edited.setByte(4, 2, 0x80);  // analogue input fitted
    edited.setByte(4, 3, 4);     // temperature
    load();
    // 0x05 fits pulse alarms, 0x09 analogue and 0x0D both. Both sides list the inputs the edited
    // bits choose; the received side shows the analogue type as None and the edited side as
    // Tempreture from byte 4,3.
    const struct {
        std::uint8_t channelsFitted;
        std::string group;
    } cases[] = {
        {0x05, "Logger Channels\n    Pulse[Flow] \n->   Pulse[Flow] "},
        {0x09, "Logger Channels\n Analogue[None] \n->    Analogue[Tempreture] "},
        {0x0D, "Logger Channels\n    Pulse[Flow]  Analogue[None] \n->   Pulse[Flow]  "
               "Analogue[Tempreture] "},
    };
    for (const auto& c : cases) {
        edited.setByte(4, 5, c.channelsFitted);
        // The flag is set again on every pass so the Logger Channels group is printed for each
        // case.
        edited.flags().calibrationChanged = 1;
        EXPECT_EQ(text(), Head + c.group) << int(c.channelsFitted);
    }
}

TEST_F(ReportFromSetups, AlarmLimitsScaleTheCountsOfBothSetups) {
    // Mode 0 shows the edited alarm as Off. 0x2020 is 8224 counts, and 8224 over the 900 s of a 15
    // min interval is 9.13778. A delay of 32 intervals of 15 min is 480 min, shown as 08:00:00.
    edited.setPulseAlarmMode(0);
    edited.setPulseValueA(1800);  // 2 l/s at 1000 l/p over 15 min
    ASSERT_TRUE(edited.flags().alarmsChanged);
    // Unset alarm bytes read 0x2020 counts (9.13778 l/s) and a delay of 32 intervals.
    EXPECT_EQ(text(), Head +
                          "Alarm Limits \n    Flow On 08:00:00 9.13778<>9.13778  l/p"
                          "\n->  Flow Off 08:00:00 2<>9.13778  l/p\n");
}

TEST_F(ReportFromSetups, APulseScaleChangeShowsTheRegisterAsWell) {
    // Both images get the same register of 1000 pulses, so only the divisor differs. The register
    // then shows 1.000000 under the old scale and 12.500000 under the new one.
    for (LoggerSetup* s : {&received, &edited}) {
        for (int byte = 8; byte <= 13; ++byte) s->setByte(0, byte, 0);
        s->setByte(0, 12, 0x10);  // register 1000 pulses
    }
    ASSERT_TRUE(edited.setPulseDivisor(12500));
    EXPECT_EQ(text(), Head + "l/p\n    1.000\n->  12.500\nRegister\n    1.000000\n->  12.500000\n");
}

// Trigger 0 shows the first time as an interval with the messages left, trigger 1 shows the first
// time with the random hours, and trigger 2 shows both times.
TEST(CallInTrigger, EachTriggerFillsItsStringTableText) {
    LoggerWideSettings wide;
    wide.firstCallInTime = "06:00";
    wide.secondCallInTime = "18:30";
    wide.messagesLeft = "7";
    wide.randomHours = 2;
    const struct {
        int trigger;
        const char* text;
    } cases[] = {{0, "Call in every 06:00min. Msg left = 7"},
                 {1, "Call in time 06:00 over 2 hrs"},
                 {2, "Call in time 06:00 and 18:30 over 2 hrs"}};
    for (const auto& c : cases) {
        wide.trigger = c.trigger;
        EXPECT_EQ(report::callInTriggerText(wide), c.text) << c.trigger;
    }
}
