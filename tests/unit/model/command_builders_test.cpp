/*
 * Tests the builders that turn edited setup records into the text commands queued in SessionData.
 * Each fixture decodes a test image and changes values through setters or flags. It then clears
 * the queue, runs buildChannelCommands, buildLoggerCommands or buildControllerCommands, and
 * compares the queued strings. Many cases then check that the image bytes changed to match, or
 * that they decode back to what was set.
 */
#include "command_builders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "decoders.h"
#include "encodings.h"
#include "image_builder.h"
#include "logger_setup.h"
#include "session_data.h"

using test_image::put;
using test_image::putWord;
using Commands = std::vector<std::string>;

namespace {

// Answers every question the same way and counts Send Command presses.
class ScriptedHost : public SetupHost {
public:
    explicit ScriptedHost(bool answer) : answer_(answer) {}
    // Each question's text is kept, so tests can check both its wording and that none was asked.
    bool askYesNo(const std::string& question) override {
        questions.push_back(question);
        return answer_;
    }
    void pressSendCommand() override { ++presses; }

    std::vector<std::string> questions;
    int presses = 0;

private:
    bool answer_;
};

// A decoded record of a logger of the other families (firmware 500: no channel
// selection, no pre-power write) with every flag clear.
class ChannelBuilder : public ::testing::Test {
protected:
    SessionData session;
    LoggerSetup record = test_image::singleChannel(500);
    ScriptedHost host{false};

    // Decodes the logger, then the channel, then the alarms. Every reset or byte edit needs this
    // before a build, and a failed logger check stops the test.
    void decode() {
        ASSERT_EQ(decodeLogger(record, session.wide), SetupCheck::Valid);
        decodeChannel(record, session.wide);
        decodeAlarms(record, session.wide);
    }
    // Location Old and identity NW0007 give the later cases stored values to differ from.
    void SetUp() override {
        put(record, 1, 2, {'N', 'W', 0x00, 0x07, 0x01});  // identity NW0007, divisor index 1
        put(record, 10, 2, {'O', 'l', 'd', 0});
        decode();
    }
    // Clears the queue first, so the result holds only this build's commands; the record serves as
    // both the channel and record 0.
    Commands build() {
        session.commands.clearCommands();
        buildChannelCommands(record, 0, record, session);
        return session.commands.commands();
    }
};

}  // namespace

// With every flag clear after decode, nothing is queued, not even a channel selection, at this
// firmware.
TEST_F(ChannelBuilder, NothingChangedSendsNothing) { EXPECT_EQ(build(), Commands{}); }

// The text goes out as character codes after C040A, up to 12 characters, then after C040B for the
// next 12, ended by 00 where room is left. So 11 characters fit with their 00 in one command, 12
// push the 00 into a second command, and 24 fill both with no terminator.
TEST_F(ChannelBuilder, LocationIsSplitAtTwelveAndTwentyFourCharacters) {
    struct Case {
        const char* text;
        Commands commands;
    } cases[] = {
        {"Res", {"C040A52657300"}},
        {"ABCDEFGHIJK", {"C040A4142434445464748494a4b00"}},
        {"ABCDEFGHIJKL", {"C040A4142434445464748494a4b4c", "C040B00"}},
        {"ABCDEFGHIJKLM", {"C040A4142434445464748494a4b4c", "C040B4d00"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWX",
         {"C040A4142434445464748494a4b4c", "C040B4d4e4f505152535455565758"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(record.setLocationText(c.text, session.wide, host));
        EXPECT_EQ(build(), c.commands) << c.text;
        // What was sent is what the image now holds, and decodes back.
        LoggerSetup copy;
        copy.copyImageFrom(record);
        decodeChannel(copy, session.wide);
        EXPECT_EQ(copy.locationText(), c.text);
    }
    // None of these texts is the defaults trigger, so no question is asked.
    EXPECT_TRUE(host.questions.empty());
}

// The first two typed characters go out as character codes. The last four go out as typed hex
// digits, keeping their case, and are stored as two bytes. The divisor byte 01 follows.
TEST_F(ChannelBuilder, IdentityIsSentAsCharactersAndDigitsAndStoredAsBytes) {
    struct Case {
        const char* typed;
        const char* command;
        std::array<std::uint8_t, 4> stored;
    } cases[] = {
        {"NW0001", "C04024e57000101", {0x4E, 0x57, 0x00, 0x01}},
        {"ab12cd", "C0402616212cd01", {0x61, 0x62, 0x12, 0xCD}},
        {" B12CD", "C0402204212CD01", {0x20, 0x42, 0x12, 0xCD}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(record.setLoggerIdText(c.typed, false));
        EXPECT_EQ(build(), Commands{c.command}) << c.typed;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(record.byteAt(1, 2 + i), c.stored[static_cast<std::size_t>(i)]) << c.typed;
    }
}

// Divisor 10000 turns byte 1:6 into 0x11 and resends the identity carrying it, followed by a C0405
// command.
TEST_F(ChannelBuilder, PulseScaleResendsTheIdentityWithTheDivisorSelection) {
    ASSERT_TRUE(record.setPulseDivisor(10000));
    EXPECT_EQ(build(), (Commands{"C04024e57000711", "C04058000a710"}));
    EXPECT_EQ(record.byteAt(1, 6), 0x11);
}

TEST_F(ChannelBuilder, HashIdentityIsResentFromTheImageWhenOnlyThePulseScaleChanged) {
    put(record, 1, 2, {'#'});
    put(record, 15, 2, {'P', 'U', 'M', 'P', 0});
    decode();
    ASSERT_EQ(record.loggerIdText(), "PUMP");
    ASSERT_TRUE(record.setPulseDivisor(500));
    EXPECT_EQ(build().front(),
              "C040223570007"
              "11");
    EXPECT_EQ(record.byteAt(1, 2), '#');
}

TEST_F(ChannelBuilder, AlarmsPackModesValuesAndDelaysForBothLinks) {
    struct Case {
        bool multi;
        int modem, analogueMode, pulseMode, storedAnalogue, storedPulse;
        const char* command;
        int analogueByte, pulseByte;
    } cases[] = {
        // The other families read any of bits 0..3 as off: all four are
        // cleared before the mode's own bit is set.
        {false, 0, 0, 1, 0x76, 0xF9,
         "C040Ef1"
         "01020304"
         "05"
         "f0"
         "06070809"
         "0a",
         0x71, 0xF0},
        {false, 0, 0, 1, 0xF7, 0x06,
         "C040Ef1"
         "01020304"
         "05"
         "00"
         "06070809"
         "0a",
         0xF1, 0x00},
        // The multi-channel family keeps bits 1 and 2 for itself.
        {true, 0, 2, 0, 0xF7, 0x00,
         "C040Efe"
         "01020304"
         "05"
         "01"
         "06070809"
         "0a",
         0xFE, 0x01},
        {true, 1, 1, 2, 0x09, 0x0F,
         "C040E80"
         "00"
         "01020304"
         "05"
         "0e"
         "06070809"
         "0a",
         0x00, 0x0E},
    };
    // Each pass resets the modem variant and the stored mode bytes but keeps the record from the
    // pass before, unless a multi-channel case replaces it.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command);
        if (c.multi) record = test_image::multiChannel(0x05, 500);
        session.wide.modemVariant = c.modem;
        put(record, 5, 4, {c.storedAnalogue});
        put(record, 5, 11, {c.storedPulse});
        put(record, 6, 5, {'0'});  // an alarm number, so the modes read from their bits
        decode();
        record.setAnalogueAlarmMode(c.analogueMode);
        record.setAnalogueValueA(0x0102);
        record.setAnalogueValueB(0x0304);
        record.setAnalogueDelay(0x05);
        record.setPulseAlarmMode(c.pulseMode);
        record.setPulseValueA(0x0607);
        record.setPulseValueB(0x0809);
        record.setPulseDelay(0x0A);
        // alarmsChanged is raised directly, so the alarm command goes out whatever the setters
        // flag on their own.
        record.flags().alarmsChanged = 1;
        // The two-channel logger takes its channel's selection first.
        EXPECT_EQ(build(), (c.multi ? Commands{"C041000", c.command} : Commands{c.command}));
        EXPECT_EQ(record.byteAt(5, 4), c.analogueByte);
        EXPECT_EQ(record.byteAt(5, 11), c.pulseByte);
        // The values go out big-endian as written, 0x0102 as 0102, and land at 5:6, with pulse B
        // at 6:2 and the pulse delay at 6:4.
        EXPECT_EQ(encodings::readWord(record, 5, 6), 0x0102);
        EXPECT_EQ(encodings::readWord(record, 6, 2), 0x0809);
        EXPECT_EQ(record.byteAt(6, 4), 0x0A);
        // What was set reads back once the alarm number makes the bits count.
        decode();
        EXPECT_EQ(record.analogueAlarmMode(), c.analogueMode);
        EXPECT_EQ(record.pulseAlarmMode(), c.pulseMode);
    }
}

// Without an alarm number every alarm reads as off whatever its stored bits
// say. Whatever send makes the bits count, what read as off stays off.
TEST_F(ChannelBuilder, AlarmsThatReadAsOffStayOffOnceTheBitsCount) {
    struct Case {
        const char* what;
        bool multi;
        bool armPulse;    // the user arms the pulse alarm
        bool giveNumber;  // and gives the logger an alarm number
    } cases[] = {
        {"arming one alarm, other families", false, true, false},
        {"arming one alarm, multi-channel family", true, true, false},
        {"arming one alarm with a number", true, true, true},
        {"an alarm number alone, other families", false, false, true},
        {"an alarm number alone, multi-channel family", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.wide = LoggerWideSettings{};
        record = c.multi ? test_image::multiChannel(0x0F, 900) : test_image::singleChannel(500);
        put(record, 5, 4, {0x40});  // stored bits that read as armed once they count
        put(record, 5, 11, {0x20});
        put(record, 6, 5, {0});
        decode();
        ASSERT_EQ(record.analogueAlarmMode(), 0);
        ASSERT_EQ(record.pulseAlarmMode(), 0);
        if (c.armPulse) record.setPulseAlarmMode(1);
        if (c.giveNumber) session.wide.setAlarmNumber("07700900111");
        session.commands.clearCommands();
        // Both builders run, as a full send would, and at least one queued command must start with
        // C040E.
        buildLoggerCommands(record, session);
        buildChannelCommands(record, 0, record, session);
        const auto commands = session.commands.commands();
        ASSERT_TRUE(std::any_of(commands.begin(), commands.end(),
                                [](const std::string& cmd) { return cmd.rfind("C040E", 0) == 0; }));
        // A nonzero character at 6:5 makes the stored mode bits count, so this decode shows what
        // the sent bytes really hold.
        put(record, 6, 5, {'0'});
        decode();
        EXPECT_EQ(record.analogueAlarmMode(), 0);
        EXPECT_EQ(record.pulseAlarmMode(), c.armPulse ? 1 : 0);
    }
}

// A number given while the stored bits already say what is shown needs no
// alarm command.
TEST_F(ChannelBuilder, ANumberOverBitsThatAgreeSendsNoAlarms) {
    put(record, 5, 4, {0x01});
    put(record, 5, 11, {0x01});
    put(record, 6, 5, {0});
    decode();
    session.wide.setAlarmNumber("07700900111");
    // The number itself goes out with the logger commands, which this build does not run, so
    // nothing is queued.
    EXPECT_EQ(build(), Commands{});
}

// Pulse type 3 makes the encoder rewrite the calibration, so its four lines go out in the order D,
// 4, 8, 9, carrying the image bytes as left, here mostly 0x20.
TEST_F(ChannelBuilder, CalibrationSendsTheFourLinesAsTheEncoderLeftThem) {
    record.setPulseType(3);
    const Commands commands = build();
    ASSERT_EQ(commands.size(), 7u);  // config, four calibration lines, identity, divisor
    EXPECT_EQ(commands[0].substr(0, 5), "C0406");
    EXPECT_EQ(commands[1],
              "C040D"
              "0000"
              "5803"
              "2020202020202020");
    EXPECT_EQ(commands[2], "C04042020");
    EXPECT_EQ(commands[3], "C040820202020202020");
    EXPECT_EQ(commands[4],
              "C04092020202020"
              "2020");
    EXPECT_EQ(commands[5].substr(0, 5), "C0402");
    EXPECT_EQ(commands[6], "C040520202020");
}

TEST_F(ChannelBuilder, MeterTotalIsTheTwelveDigitRegister) {
    // The register is sent as twelve zero-padded decimal digits, 000000123450.
    ASSERT_TRUE(record.setMeterTotalText("1234.5"));  // divisor 10000: 123450 counts
    EXPECT_EQ(build(), Commands{"C0401000000123450"});
}

// Firmware 665 and below takes no selection on a one-channel logger; one with
// several channels or a controller takes it, or channel 1's commands would
// land on channel 0, and channel 0's on the controller block a send left it on.
TEST(ChannelSelection, AboveFirmware665OrWithSeveralRecords) {
    struct Case {
        int fitted;
        int firmware;
        int controllerMode;
        int channel;
        Commands commands;
    } cases[] = {
        {0x01, 665, 0, 0, {}},
        {0x01, 666, 0, 0, {"C041000"}},
        {0x05, 665, 0, 1, {"C041001"}},
        {0x05, 666, 0, 1, {"C041001"}},
        {0x01, 665, 1, 0, {"C041000"}},
    };
    // Each case builds from an unchanged record, so only the selection command, if any, is queued.
    for (const auto& c : cases) {
        SessionData session;
        LoggerSetup r = test_image::multiChannel(c.fitted, c.firmware);
        if (c.controllerMode != 0) test_image::addController(r, c.controllerMode);
        ASSERT_EQ(decodeLogger(r, session.wide), SetupCheck::Valid);
        decodeChannel(r, session.wide);
        buildChannelCommands(r, c.channel, r, session);
        EXPECT_EQ(session.commands.commands(), c.commands) << c.firmware << " fitted " << c.fitted;
    }
    SessionData session;
    LoggerSetup single = test_image::singleChannel(500);
    ASSERT_EQ(decodeLogger(single, session.wide), SetupCheck::Valid);
    decodeChannel(single, session.wide);
    buildChannelCommands(single, 0, single, session);
    EXPECT_EQ(session.commands.commands(), Commands{});
}

// Memory action 0 and interval code 4 rewrite byte 2:6. 0x2B becomes 0x24: the high nibble stays,
// and the low nibble takes code 4 with no start-stop bit. Byte 2:7, 0x5A, rides along in the
// command.
TEST(ConfigCommand, CarriesTheLoggerWideIntervalAndStartStopBit) {
    SessionData session;
    LoggerSetup r = test_image::singleChannel(500);
    put(r, 2, 6, {0x2B, 0x5A});
    ASSERT_EQ(decodeLogger(r, session.wide), SetupCheck::Valid);
    decodeChannel(r, session.wide);
    r.setMemoryAction(session.wide, 0);
    session.wide.loggingIntervalCode = 4;
    buildChannelCommands(r, 0, r, session);
    EXPECT_EQ(session.commands.commands(), Commands{"C0406245a"});
    EXPECT_EQ(r.byteAt(2, 6), 0x24);
}

TEST(ProfileSlots, FollowTheAlarmInputsOfTheChannelsBefore) {
    SessionData session;
    LoggerSetup record0 = test_image::multiChannel(0x0F, 600);  // two channels, both inputs each
    ASSERT_EQ(decodeLogger(record0, session.wide), SetupCheck::Valid);
    LoggerSetup channel1 = record0;
    decodeChannel(channel1, session.wide);
    std::array<std::uint16_t, 24> counts{};
    for (std::size_t h = 0; h < counts.size(); ++h)
        counts[h] = static_cast<std::uint16_t>(0x0100 + h);
    channel1.setAlarmProfile(LoggerSetup::Profile::A1, session.wide, 4, counts);
    counts[0] = 0xFFFF;
    channel1.setAlarmProfile(LoggerSetup::Profile::B2, session.wide, 7, counts);
    buildChannelCommands(channel1, 1, record0, session);
    // Each 24-word profile goes out as six commands of four big-endian words, with addresses 8
    // bytes apart. Slot 7's addresses start 0x90 after slot 4's, the length of three 48-byte
    // slots. The 0xFFFF written into B2's first hour is sent as it is.
    const Commands expected{
        "C041001",
        "C041B0204C008"
        "0100010101020103",
        "C041B0204C808"
        "0104010501060107",
        "C041B0204D008"
        "01080109010a010b",
        "C041B0204D808"
        "010c010d010e010f",
        "C041B0204E008"
        "0110011101120113",
        "C041B0204E808"
        "0114011501160117",
        "C041B02055008"
        "ffff010101020103",
        "C041B02055808"
        "0104010501060107",
        "C041B02056008"
        "01080109010a010b",
        "C041B02056808"
        "010c010d010e010f",
        "C041B02057008"
        "0110011101120113",
        "C041B02057808"
        "0114011501160117",
    };
    EXPECT_EQ(session.commands.commands(), expected);
}

TEST(ProfileSlots, ASlotBeyondTheTableIsNotSent) {
    // Only the selection is queued, because a slot number at or past the end of the table is
    // skipped rather than reported.
    SessionData session;
    LoggerSetup record0 = test_image::multiChannel(0xFF, 600);  // four channels with both inputs
    ASSERT_EQ(decodeLogger(record0, session.wide), SetupCheck::Valid);
    LoggerSetup channel3 = record0;
    decodeChannel(channel3, session.wide);
    channel3.flags().profileB2Changed = 1;  // slot 12 + 2 + 1 = 15: no such slot
    channel3.flags().profileA1Changed = 1;  // slot 12: none either
    buildChannelCommands(channel3, 3, record0, session);
    EXPECT_EQ(session.commands.commands(), Commands{"C041003"});
}

namespace {

// Record 0 of a decoded logger with every logger-wide flag clear.
struct LoggerWide {
    SessionData session;
    LoggerSetup record;

    // EXPECT reports a failed decode, but the test goes on with the record as it was decoded.
    explicit LoggerWide(LoggerSetup r) : record(std::move(r)) {
        EXPECT_EQ(decodeLogger(record, session.wide), SetupCheck::Valid);
        decodeChannel(record, session.wide);
    }
    Commands build() {
        session.commands.clearCommands();
        buildLoggerCommands(record, session);
        return session.commands.commands();
    }
};

}  // namespace

TEST(LoggerCommands, NothingChangedAndNoStartModeSendNothing) {
    // Firmware 900 with no flag set and start mode 0 queues nothing, not even a pre-power write.
    LoggerWide l(test_image::singleChannel(900));
    EXPECT_EQ(l.build(), Commands{});
}

TEST(LoggerCommands, AlarmNumberSendsTheWholeBufferForEitherLink) {
    // The buffer goes out whatever it holds (a number read from the logger
    // need not pass the entry check), so it is filled directly.
    LoggerWide ir(test_image::singleChannel(500));
    ir.session.wide.alarmNumber = "0123456789AB";
    ir.session.wide.alarmNumberChanged = 1;
    EXPECT_EQ(ir.build(), (Commands{"C040F80"
                                    "303132333435363738",
                                    "C040F81"
                                    "394142000000000000"}));
    EXPECT_EQ(ir.record.byteAt(6, 5), '0');
    EXPECT_EQ(ir.record.byteAt(7, 2), '9');
    EXPECT_EQ(ir.record.byteAt(7, 4), 'B');
    EXPECT_EQ(ir.record.byteAt(7, 10), 0);

    LoggerWide modem(test_image::singleChannel(500));
    modem.session.wide.modemVariant = 1;
    modem.session.wide.alarmNumber = "0123456789ABCDEFGHIJ";
    modem.session.wide.alarmNumberChanged = 1;
    // With modem variant 1, a single unmarked C040F command carries 17 characters, cut from the 20
    // given, stored from 6:2 onwards.
    EXPECT_EQ(modem.build(), Commands{"C040F"
                                      "3031323334353637383941424344454647"});
    EXPECT_EQ(modem.record.byteAt(6, 2), '0');
    EXPECT_EQ(modem.record.byteAt(7, 6), 'G');
}

TEST(LoggerCommands, AnAlarmNumberLongerThanATelephoneNumberIsRefusedNotCut) {
    // A 70-digit number leaves both the field and its changed flag as they were.
    LoggerWideSettings wide;
    EXPECT_FALSE(wide.setAlarmNumber(std::string(70, '7')));
    EXPECT_EQ(wide.alarmNumber, "");
    EXPECT_EQ(wide.alarmNumberChanged, 0);
}

TEST(LoggerCommands, CallInPairWithTriggerAndHubBitsByFirmware) {
    struct Case {
        int firmware, oldDays, oldRandom, trigger, randomHours, hubListen;
        const char* first;
        const char* second;
    } cases[] = {
        // up to 864 the day byte keeps its old bit 7; up to 873 the random byte is the hours
        {860, 0x80, 0xE1, 2, 3, 0,
         "C0418"
         "0508c1"
         "303132000000000000",
         "C0419"
         "00000000000000"
         "2d16"
         "03"
         "d3"
         "11"},
        {860, 0x00, 0xE1, 2, 3, 0,
         "C0418"
         "050841"
         "303132000000000000",
         "C0419"
         "00000000000000"
         "2d16"
         "03"
         "d3"
         "11"},
        {870, 0x80, 0xE1, 1, 2, 0,
         "C0418"
         "050841"
         "303132000000000000",
         "C0419"
         "00000000000000"
         "2d16"
         "02"
         "d3"
         "11"},
        {870, 0x00, 0xE1, 2, 2, 0,
         "C0418"
         "0508c1"
         "303132000000000000",
         "C0419"
         "00000000000000"
         "2d16"
         "02"
         "d3"
         "11"},
        {900, 0x00, 0xE1, 0, 2, 1,
         "C0418"
         "050841"
         "303132000000000000",
         "C0419"
         "00000000000000"
         "2d16"
         "62"
         "f3"
         "11"},
    };
    // Both times go out minute byte first, so 08:05 is 0508 and 22:45 is 2d16. The days
    // {1,0,0,0,0,0,1} give bits 0 and 6, 0x41, and the cases differ only in whether bit 7 is added
    // to make c1. The hour 8 and the 17 messages are also written into the image.
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(0x01, c.firmware);
        put(r, 8, 4, {c.oldDays});
        put(r, 9, 11, {c.oldRandom});
        LoggerWide l(r);
        auto& w = l.session.wide;
        w.firstCallInTime = "08:05";
        w.secondCallInTime = "22:45";
        w.callInDays = {1, 0, 0, 0, 0, 0, 1};
        w.hostNumber = "012";
        w.trigger = c.trigger;
        w.randomHours = c.randomHours;
        w.hubListen = c.hubListen;
        w.routingNumber = 3;
        w.fullSms = 1;
        w.callType = 1;
        w.callInOn = 0;
        w.messagesLeft = "17";
        w.callInChanged = 1;
        EXPECT_EQ(l.build(), (Commands{c.first, c.second}))
            << c.firmware << " trigger " << c.trigger;
        EXPECT_EQ(l.record.byteAt(9, 11), c.oldRandom) << "the random byte is not stored";
        EXPECT_EQ(l.record.byteAt(8, 3), 8);
        EXPECT_EQ(l.record.byteAt(9, 13), 17);
    }
}

// Start-stop mode 8 adds bit 3 to each code. The logging code 5 turns 0x21 at 2:6 into 0x2D, and
// the sampling code 0 turns 0x52 at 1:7 into 0x58. C0403 carries the new 1:7 followed by the
// stored 1:8, 1:9, 2:12, 2:13 and 7:13.
TEST(LoggerCommands, IntervalAndSamplingCommandsMirrorIntoTheImage) {
    LoggerSetup r = test_image::singleChannel(500);
    put(r, 1, 7, {0x52, 0x11, 0x22});
    put(r, 2, 6, {0x21, 0x33});
    put(r, 2, 12, {0x44, 0x55});
    put(r, 7, 13, {0x66});
    LoggerWide l(r);
    l.session.wide.startStopMode = 8;
    l.session.wide.selectLoggingInterval(2);   // start-stop code 5
    l.session.wide.selectSamplingInterval(7);  // start-stop code 0
    EXPECT_EQ(l.build(), (Commands{"C04062d33",
                                   "C040358112244"
                                   "5566"}));
    EXPECT_EQ(l.record.byteAt(2, 6), 0x2D);
    EXPECT_EQ(l.record.byteAt(1, 7), 0x58);
}

// The offered list runs longest first and the sampling interval never stands
// before the logging interval: a choice that passes the other one takes it
// along, whichever front end makes it.
TEST(LoggerCommands, IntervalsKeepInStep) {
    struct Case {
        const char* what;
        int logging, sampling;  // positions before
        bool chooseLogging;
        int chosen;
        int loggingAfter, samplingAfter;
        int loggingFlag, samplingFlag;
    } cases[] = {
        {"a shorter logging interval takes the sampling along", 1, 1, true, 3, 3, 3, 1, 1},
        {"a longer logging interval leaves the sampling", 3, 5, true, 1, 1, 5, 1, 0},
        {"a longer sampling interval takes the logging along", 3, 3, false, 1, 1, 1, 1, 1},
        {"a shorter sampling interval leaves the logging", 3, 3, false, 6, 3, 6, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both inputs, with the sampling interval of capability bit 2.
        LoggerSetup r = test_image::singleChannel(500, 0x04);
        // Byte 2:6 keeps 0x20 for both inputs, with the logging code of the given position in its
        // low bits.
        put(r, 2, 6, {0x20 | encodings::intervalCodeAtPosition(c.logging, 0)});
        put(r, 1, 7, {encodings::intervalCodeAtPosition(c.sampling, 0)});
        LoggerWide l(r);
        ASSERT_TRUE(samplingListShown(l.session.wide));
        auto& w = l.session.wide;
        // In the first case, logging at position 1 moved to 3 passes the sampling at 1, so both
        // end at 3 with both flags set. In the second case, logging moved back to 1 stays ahead of
        // the sampling at 5, which keeps its place.
        if (c.chooseLogging) w.selectLoggingInterval(c.chosen);
        else w.selectSamplingInterval(c.chosen);
        EXPECT_EQ(w.loggingIntervalPosition(), c.loggingAfter);
        EXPECT_EQ(w.samplingIntervalPosition(), c.samplingAfter);
        EXPECT_EQ(w.loggingIntervalChanged, c.loggingFlag);
        EXPECT_EQ(w.samplingIntervalChanged, c.samplingFlag);
    }
}

// The interval codes mean other intervals in the start-stop table: a switch
// of the memory action starts both intervals again at the first one offered
// and sends both bytes with the new start-stop bit.
TEST(LoggerCommands, MemoryActionSwitchesBothIntervalsToTheNewTable) {
    struct Case {
        int action;
        int config, sampling;  // line 2 byte 6 and line 1 byte 7 before
        const char* logging;   // the first interval of the new table
        std::uint8_t configAfter, samplingAfter;
    } cases[] = {
        {1, 0x22, 0x52, "1 min", 0x2F, 0x5F},  // 5 min -> start-stop, whose first is code 7
        {0, 0x2F, 0x5F, "60 min", 0x24, 0x54},  // back to the normal table's 60 min, code 4
    };
    // Bit 3 is the start-stop bit. Switching to start-stop gives code 7 plus 8, so both bytes end
    // in F, and switching back writes plain code 4 into both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logging);
        LoggerSetup r = test_image::singleChannel(500, 0x04);
        put(r, 2, 6, {c.config});
        put(r, 1, 7, {c.sampling});
        LoggerWide l(r);
        l.record.setMemoryAction(l.session.wide, c.action);
        const auto& w = l.session.wide;
        EXPECT_EQ(encodings::intervalText(w.loggingIntervalCode, w.startStopMode, w.fastestStartStopMs), c.logging);
        EXPECT_EQ(w.samplingIntervalCode, w.loggingIntervalCode);
        l.session.commands.clearCommands();
        buildLoggerCommands(l.record, l.session);
        buildChannelCommands(l.record, 0, l.record, l.session);
        EXPECT_EQ(l.record.byteAt(2, 6), c.configAfter);
        EXPECT_EQ(l.record.byteAt(1, 7), c.samplingAfter);
        // Decoding the written bytes again must give the same mode and interval, so the image and
        // the settings agree.
        decodeLogger(l.record, l.session.wide);
        EXPECT_EQ(l.session.wide.startStopMode, c.action != 0 ? 8 : 0);
        EXPECT_EQ(encodings::intervalText(w.loggingIntervalCode, w.startStopMode, w.fastestStartStopMs), c.logging);
    }
}

TEST(LoggerCommands, ClockRequestIsAPlaceholderForTheLink) {
    // The request queues only the bare C0400, leaving the actual clock to be filled in at send
    // time.
    LoggerWide l(test_image::singleChannel(500));
    l.session.wide.clockSetRequested = 1;
    EXPECT_EQ(l.build(), Commands{"C0400"});
}

TEST(LoggerCommands, StartCommandByStartMode) {
    struct Case {
        int startMode, startStop, firmware;
        CalendarTime reference;
        Commands commands;
    } cases[] = {
        // start at the entered time and date
        {1,
         0,
         500,
         {},
         {"C040C"
          "1e0e1d0218"
          "0708090a0b0c"
          "05"}},
        // start now; in start-stop mode 70 s later, across the month and year end
        {2,
         0,
         500,
         CalendarTime::fromParts(2023, 12, 31, 23, 59, 30),
         {"C040C"
          "3b171f0c17"
          "0708090a0b0c"
          "05"}},
        {2,
         8,
         500,
         CalendarTime::fromParts(2023, 12, 31, 23, 59, 30),
         {"C040C"
          "000001 0118"
          "0708090a0b0c"
          "05"}},
        {2,
         8,
         500,
         CalendarTime::fromParts(2024, 2, 29, 23, 59, 0),
         {"C040C"
          "0000010318"
          "0708090a0b0c"
          "05"}},
        // no start mode, only the flag: the stored start is resent; then the pre-power write
        {0,
         0,
         700,
         {},
         {"C040C"
          "0102030405"
          "0708090a0b0c"
          "05",
          "C041B0206560240BD"}},
    };
    // Spaces in the expected text are only for reading and are stripped first. The fields run
    // minute, hour, day, month and two-digit year. For example, 14:30 on 29/02/24 is 1e0e1d0218,
    // and 23:59:30 on 31/12/23 plus 70 s is 00:00 on 01/01/24, 0000010118.
    for (auto c : cases) {
        std::string& first = c.commands[0];
        first.erase(std::remove(first.begin(), first.end(), ' '), first.end());
        LoggerSetup r = test_image::multiChannel(0x01, c.firmware);
        put(r, 12, 2, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 5});
        LoggerWide l(r);
        auto& w = l.session.wide;
        w.startMode = c.startMode;
        w.startChanged = 1;
        w.startStopMode = c.startStop;
        w.startTimeText = "14:30";
        w.startDate = CalendarTime::fromParts(2024, 2, 29, 0, 0, 0);
        w.clockReference = c.reference;
        EXPECT_EQ(l.build(), c.commands) << c.startMode << " " << c.startStop;
        EXPECT_EQ(l.record.byteAt(12, 2),
                  static_cast<std::uint8_t>(std::stoi(c.commands[0].substr(5, 2), nullptr, 16)));
    }
}

TEST(LoggerCommands, ClockTrimIsMergedIntoItsByteBeforeTheStartIsSent) {
    // Trim 0x0A turns 0xC5 at 12:7 into 0xCA, keeping the high bits, and the start command carries
    // the merged byte.
    LoggerSetup r = test_image::singleChannel(500);
    put(r, 12, 2, {1, 2, 3, 4, 5, 0xC5, 8, 9, 10, 11, 12, 0});
    LoggerWide l(r);
    l.record.setClockTrim(0x0A);
    EXPECT_EQ(l.build(), Commands{"C040C"
                                  "0102030405"
                                  "ca08090a0b0c"
                                  "00"});
    EXPECT_EQ(l.record.byteAt(12, 7), 0xCA);
}

// Each text sets a pre-power code, which ends the start command and is stored at 12:13. Zero
// seconds writes 0000 in C041B, while both nonzero times, 0.02 s included, write 40BD.
TEST(LoggerCommands, PrePowerOnOrOffFollowsTheStartAboveFirmware665) {
    struct Case {
        const char* seconds;
        const char* write;
    } cases[] = {
        {"0", "C041B020656020000"}, {"2", "C041B0206560240BD"}, {"0.02", "C041B0206560240BD"}};
    for (const auto& c : cases) {
        LoggerSetup r = test_image::multiChannel(0x01, 900);
        put(r, 12, 13, {0x3F});
        LoggerWide l(r);
        l.session.wide.setPrePowerText(c.seconds);
        const Commands commands = l.build();
        ASSERT_EQ(commands.size(), 2u) << c.seconds;
        EXPECT_EQ(commands[0].substr(0, 5), "C040C");
        EXPECT_EQ(commands[0].substr(commands[0].size() - 2),
                  encodings::hexByte(l.session.wide.prePowerCode));
        EXPECT_EQ(commands[1], c.write) << c.seconds;
        EXPECT_EQ(l.record.byteAt(12, 13), l.session.wide.prePowerCode);
    }
}

namespace {

// A mode-2 controller record of a multi-channel logger, decoded, flags clear.
struct Controller {
    SessionData session;
    LoggerSetup record0 = test_image::multiChannel(0x05, 900);
    LoggerSetup record;

    // Record 0 gets a controller block of the given mode and must still decode. The controller
    // record itself is built from raw bytes and read by decodeController alone.
    explicit Controller(int mode = 2) {
        test_image::addController(record0, mode);
        EXPECT_EQ(decodeLogger(record0, session.wide), SetupCheck::Valid);
        put(record, 1, 2, {'C', 'T', 0x12, 0x34, 0x00, 0x99});
        // Byte 0:12, 0x4D, is the stored option byte that the option commands start from.
        put(record, 0, 11, {20, 0x4D});
        put(record, 4, 8, {1, 2, 3, 4, 5, 6});
        put(record, 12, 2, {1, 2, 3, 4, 5, 6, 7, 8});
        // Calibration: K = T = 1000, M1 = M2 = 1000: count 4092 reads 41.738 at 0.001 per result
        put(record, 3, 2, {0x03, 0xE8, 0x10, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8, 0x10, 0x00, 0x00});
        putWord(record, 1, 12, 0);
        put(record, 4, 2, {0x80, 2});
        decodeController(record);
    }
    Commands build() {
        session.commands.clearCommands();
        buildControllerCommands(record, record0, session);
        return session.commands.commands();
    }
};

}  // namespace

TEST(ControllerCommands, BlockSelectionIsAlwaysSent) {
    // Even with nothing changed, the controller build queues its block selection.
    Controller c;
    EXPECT_EQ(c.build(), Commands{"C041003"});
}

// Per the cases, the time is clamped to 01:40 below and 29:40 above and sent as one byte of
// 10-minute steps. So 01:40 is 0a, 02:30 is 0f, and 29:40 is b2.
TEST(ControllerCommands, DurationIsClampedAndSentAsOneByte) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* command;
    } cases[] = {{"00:00", "01:40", "C04150a"},
                 {"31:45", "29:40", "C0415b2"},
                 {"02:30", "02:30", "C04150f"}};
    for (const auto& k : cases) {
        Controller c;
        ASSERT_TRUE(c.record.setControllerTimeText(k.typed));
        EXPECT_EQ(c.record.controllerTimeText(), k.shown) << k.typed;
        EXPECT_EQ(c.build(), (Commands{"C041003", k.command})) << k.typed;
    }
    Controller c;
    EXPECT_FALSE(c.record.setControllerTimeText("2h"));
}

TEST(ControllerCommands, OptionsAndSetPointByControllerMode) {
    Controller mode2;
    ASSERT_NEAR(mode2.record.controllerPressureCeiling(), 41.738, 1e-9);
    // 500 is above the 41.738 ceiling, so the text shows the ceiling to one decimal.
    mode2.record.setControllerSetpointText("500", 2);  // above the ceiling
    EXPECT_EQ(mode2.record.controllerSetpointText(), "41.7");
    mode2.record.setControllerParam(1, 0);
    // option byte: (0x4D & 0x0C) | param4 4 << 4 | 0x01 for param2 0 | 0x80 for param1 0;
    // 41.7 is count 4088
    EXPECT_EQ(mode2.build(), (Commands{"C041003",
                                       "C0416"
                                       "cd"
                                       "0ff8"}));

    Controller mode1(1);
    // In mode 1, the option byte 4d is followed by the stored 4:12 byte and then the set-point as
    // one byte, 2 as 02.
    mode1.record.setControllerSetpointText("2", 1);
    EXPECT_EQ(mode1.record.controllerSetpointText(), "2");
    put(mode1.record, 4, 12, {0x33});
    EXPECT_EQ(mode1.build(), (Commands{"C041003",
                                       "C0416"
                                       "4d"
                                       "33"
                                       "02"}));
}

TEST(ControllerCommands, LimitIsTenthsFollowedByLine4) {
    Controller c;
    c.record.setControllerLimitText("12.34");
    EXPECT_EQ(c.record.controllerLimitText(), "12.3");
    EXPECT_EQ(c.build(), (Commands{"C041003",
                                   "C0411"
                                   "007b"
                                   "010203040506"}));
    c.record.setControllerLimitText("999");
    EXPECT_EQ(c.record.controllerLimitText(), "41.7");
}

// A target and a minimum pressure sent together: the minimum pressure
// command carries line 4 bytes 8..13, which hold the set-point it must not
// put back to the old one.
TEST(ControllerCommands, LimitSentWithANewTargetCarriesTheNewTarget) {
    Controller mode1(1);
    put(mode1.record, 4, 12, {0x33, 0x2D});
    mode1.record.setControllerSetpointText("2", 1);
    mode1.record.setControllerLimitText("1.5");
    EXPECT_EQ(mode1.build(), (Commands{"C041003",
                                       "C0416"
                                       "4d"
                                       "33"
                                       "02",
                                       "C0411"
                                       "000f"
                                       "010203043302"}));
    EXPECT_EQ(mode1.record.byteAt(4, 13), 2);
    EXPECT_EQ(mode1.record.byteAt(0, 12), 0x4D);
}

// The typed identity is sent with the stored 1:7 byte, 0x99, at the end, but the image keeps its
// 'C' at 1:2.
TEST(ControllerCommands, IdentityKeepsTheImageAndEndsWithLine1Byte7) {
    Controller c;
    ASSERT_TRUE(c.record.setLoggerIdText("NW0001", false));
    EXPECT_EQ(c.build(), (Commands{"C041003", "C04024e57000199"}));
    EXPECT_EQ(c.record.byteAt(1, 2), 'C');
}

// A date goes out as day, month and year bytes followed by 0x20, so 31/03/24 is 1f031820.
// EmptyDateText goes out as ffffff, and dates never set go out as spaces.
TEST(ControllerCommands, DatesAreWrittenIntoTheirLinesAndSentWhole) {
    Controller c;
    ASSERT_TRUE(c.record.setControllerDateText(0, "31/03/24"));
    ASSERT_TRUE(c.record.setControllerDateText(5, encodings::EmptyDateText));
    EXPECT_FALSE(c.record.setControllerDateText(1, "March"));
    EXPECT_EQ(c.record.controllerDateText(0), "31/03/24");
    EXPECT_EQ(c.record.controllerDateText(5), encodings::EmptyDateText);
    const Commands commands = c.build();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1],
              "C0417"
              "20202020"
              "1f031820"
              "20202020");
    EXPECT_EQ(commands[2],
              "C0418"
              "202020202020202020202020");
    EXPECT_EQ(commands[3],
              "C0419"
              "ffffff20"
              "20202020"
              "20202020");
}

TEST(ControllerCommands, ProfilePointsAreSortedAndSentLittleEndian) {
    Controller c;
    for (int p = 0; p < LoggerSetup::ProfilePointCount; ++p) {
        ASSERT_TRUE(c.record.setProfilePointTime(p, "  :  "));
        c.record.setProfilePointPressure(p, -1);
    }
    // Points with a blank time and pressure -1 are the unused ones. The build sorts the two set
    // points by time, 06:15 before 18:30, and fills each unused place with ffffffff.
    ASSERT_TRUE(c.record.setProfilePointTime(0, "18:30"));
    c.record.setProfilePointPressure(0, 25.0);
    ASSERT_TRUE(c.record.setProfilePointTime(4, "06:15"));
    c.record.setProfilePointPressure(4, 40.04);
    EXPECT_FALSE(c.record.setProfilePointTime(1, "25:00"));
    // 06:15 is 615 = 0x0267, 40.04 m is 400 = 0x0190; 18:30 is 0x0726, 25 m is 0x00FA
    EXPECT_EQ(c.build(), (Commands{"C041003",
                                   "C040C"
                                   "0102030405060708"
                                   "6702"
                                   "9001",
                                   "C040D"
                                   "2607fa00"
                                   "ffffffff"
                                   "ffffffff",
                                   "C040E"
                                   "ffffffff"
                                   "ffffffff"
                                   "ffffffff",
                                   "C040F"
                                   "ffffffff"
                                   "ffffffff"
                                   "ffffffff"}));
    EXPECT_EQ(c.record.profilePointTimeText(0), "06:15");
    EXPECT_EQ(c.record.profilePointTimeText(1), "18:30");
    EXPECT_EQ(c.record.profilePointTimeText(2), "99:99");
    // The image holds the sorted points, as the decoder reads them back.
    LoggerSetup copy;
    copy.copyImageFrom(c.record);
    decodeController(copy);
    EXPECT_EQ(copy.profilePoints(), c.record.profilePoints());
}

// Flow 12.3 doubled is 24.6, stored as 25, while 40000 doubled stops at 0xFFFF.
TEST(ControllerCommands, FlowPointsAreTwiceTheFlowCappedAtTheWord) {
    Controller c;
    c.record.setProfilePointFlow(0, 12.3);
    c.record.setProfilePointFlow(1, 40000.0);
    EXPECT_EQ(c.record.profilePoints()[0].first, 25u);
    EXPECT_EQ(c.record.profilePoints()[1].first, 0xFFFFu);
    EXPECT_EQ(c.record.flags().controllerWindowChanged, 1);
}

TEST(ControllerCommands, LocationIsSentAsOnAChannel) {
    Controller c;
    ScriptedHost host(true);
    ASSERT_TRUE(c.record.setLocationText("Valve 7", c.session.wide, host));
    EXPECT_EQ(c.build(), (Commands{"C041003", "C040A56616c7665203700"}));
}

// Typing ZNLTT on a single-channel logger asks one question. The yes answer presses Send Command
// once and puts in the defaults, so both builds queue every default line.
TEST(LoggerDefaults, SingleChannelLoggerAnsweredYesSendsTheDefaults) {
    SessionData session;
    LoggerSetup record = test_image::singleChannel(500);
    put(record, 1, 2, {'A', 'B', 0x12, 0x34, 0x01});
    put(record, 2, 6, {0x00});
    put(record, 0, 8, {0, 0, 0, 0, 0x12, 0x34});
    ASSERT_EQ(decodeLogger(record, session.wide), SetupCheck::Valid);
    decodeChannel(record, session.wide);
    session.wide.clockReference = CalendarTime::fromParts(2024, 5, 6, 7, 8, 9);
    ScriptedHost host(true);

    ASSERT_TRUE(record.setLocationText("ZNLTT", session.wide, host));
    EXPECT_EQ(host.questions, std::vector<std::string>{"Initialise Logger with default values?"});
    EXPECT_EQ(host.presses, 1);
    EXPECT_EQ(record.locationText(), "Res");
    // Res and NW0001 replace both the typed text and the stored identity, so the builds carry the
    // defaults rather than the edit.
    EXPECT_EQ(record.loggerIdText(), "NW0001");

    buildLoggerCommands(record, session);
    buildChannelCommands(record, 0, record, session);
    const Commands expected{
        "C04062320",
        "C0403"
        "23"
        "2020"
        "2000"
        "20",
        // start now; line 12 was cleared, the pre-power code is the decoded one
        "C040C"
        "0807060518"
        "000000000000"
        "20",
        "C040D"
        "000000000000000000000000",
        "C04042020",
        "C0408"
        "0c003000010101",
        "C0409"
        "0c0030000101"
        "01",
        "C040A52657300",
        "C04024e57000111",
        "C04058000a710",
        "C0401000000000000",
    };
    EXPECT_EQ(session.commands.commands(), expected);

    // A second "ZNLTT" is a change again only after another text.
    ScriptedHost again(true);
    ASSERT_TRUE(record.setLocationText("Res", session.wide, again));
    EXPECT_TRUE(again.questions.empty());
}

// Answering no keeps ZNLTT as an ordinary location, with no Send Command press and no calibration
// flag.
TEST(LoggerDefaults, NoLeavesTheTypedTextAsTheLocation) {
    SessionData session;
    LoggerSetup record = test_image::singleChannel(500);
    ASSERT_EQ(decodeLogger(record, session.wide), SetupCheck::Valid);
    decodeChannel(record, session.wide);
    ScriptedHost host(false);
    ASSERT_TRUE(record.setLocationText("ZNLTT", session.wide, host));
    EXPECT_EQ(record.locationText(), "ZNLTT");
    EXPECT_EQ(host.presses, 0);
    EXPECT_EQ(record.flags().calibrationChanged, 0);
    ASSERT_TRUE(record.setLocationText("ZNLTT", session.wide, host));
    EXPECT_EQ(host.questions.size(), 1u);  // unchanged text: no second question
}

// On a multi-channel logger the image never changes. With channel setting 2 no question is asked
// and the text stays. With setting 0, a no brings back Res, while a yes keeps ZNLTT and presses
// Send Command, after a question worded differently from the single-channel one.
TEST(LoggerDefaults, MultiChannelLoggerLeavesTheDefaultsToTheLogger) {
    struct Case {
        int channelSetting;
        bool answer;
        std::size_t questions;
        const char* location;
        int presses;
    } cases[] = {{2, true, 0, "ZNLTT", 0}, {0, false, 1, "Res", 0}, {0, true, 1, "ZNLTT", 1}};
    for (const auto& c : cases) {
        SessionData session;
        LoggerSetup record = test_image::multiChannel(0x05, 900);
        put(record, 2, 9, {c.channelSetting});
        ASSERT_EQ(decodeLogger(record, session.wide), SetupCheck::Valid);
        decodeChannel(record, session.wide);
        const auto image = record.image();
        ScriptedHost host(c.answer);
        ASSERT_TRUE(record.setLocationText("ZNLTT", session.wide, host));
        EXPECT_EQ(host.questions.size(), c.questions);
        if (c.questions == 1) {
            EXPECT_EQ(host.questions[0], "Initialising Logger with default values?");
        }
        EXPECT_EQ(record.locationText(), c.location);
        EXPECT_EQ(host.presses, c.presses);
        // The whole image is compared, so any default written into it would fail the case, even
        // after a yes.
        EXPECT_EQ(record.image(), image);
        EXPECT_EQ(record.flags().locationChanged, 1);
    }
}
