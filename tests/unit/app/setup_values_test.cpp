/*
 * Tests applySetting, which applies one name-and-text Assignment to a SettingTarget. The target is
 * made of session data, an array of LoggerSetup records, a record count and a host, and the call
 * returns nullopt when the value is taken or a refusal message otherwise. Fixtures build images
 * with the test_image helpers and decode them as a read would. The tests then check that a taken
 * value raises the change flag a send uses, reaches the built commands, or reads back through
 * recordValue and loggerWideValue, and that a refused one changes nothing. Other tests cover
 * dialog questions through a Prompter, refusalBeforeReading without a logger, one number grammar,
 * words for coded values and describeValue.
 */
#include "setup_values.h"

#include <gtest/gtest.h>

#include "command_builders.h"
#include "alarm_values.h"
#include "decoders.h"
#include "encodings.h"
#include "image_builder.h"
#include "value_descriptions.h"
#include "quiet_answers.h"

using namespace test_image;

namespace {

// Record 3 receives a copy of the image with its controller before record 0 is decoded, and is
// then decoded as the controller; the target covers all four records. Construction throws unless
// decodeLogger reports a valid setup, so no test runs on a half-decoded image.
struct Fixture {
    SessionData data;
    std::array<LoggerSetup, 4> records;
    QuietHost host;
    SettingTarget target{data, records.data(), 4, host};

    explicit Fixture(int controllerMode) {
        records[0] = multiChannel(0x05, 900);
        addController(records[0], controllerMode);
        records[3] = records[0];
        if (decodeLogger(records[0], data.wide) != SetupCheck::Valid) throw std::runtime_error("setup");
        decodeController(records[3]);
    }
    std::optional<std::string> set(const std::string& name, const std::string& value) {
        return applySetting(Assignment{name, value}, target);
    }
};

}  // namespace

// Each value is tried with its bad text first on a fresh fixture, which must leave callInChanged
// at 0. The good text must then raise it to 1.
TEST(SetCallIn, EveryDialBackValueIsAcceptedInRangeAndRefusedOutside) {
    struct Case {
        const char* name;
        const char* good;
        const char* bad;
    } cases[] = {
        {"hostNumber", "+441234567890", "01234 567890"},  {"callType", "1", "2"},
        {"fullSms", "1", "x"},                    {"callInOn", "0", "-1"},
        {"routingNumber", "15", "16"},            {"trigger", "2", "3"},
        {"firstCallInTime", "07:30", "7.30"},     {"secondCallInTime", "19:05", "19:60"},
        {"messagesLeft", "100", "abc"},           {"randomHours", "3", "4"},
        {"hubListen", "2", "4"},                  {"callInDays", "1000001", "100001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(2);
        if (c.bad) {
            EXPECT_TRUE(f.set(c.name, c.bad).has_value());
            EXPECT_EQ(f.data.wide.callInChanged, 0);
        }
        EXPECT_EQ(f.set(c.name, c.good), std::nullopt);
        EXPECT_EQ(f.data.wide.callInChanged, 1);
    }
}

// All seven values are set before buildLoggerCommands runs once, so the two commands it builds
// must carry every one of them. The first command is pinned whole and the second is checked in two
// places.
TEST(SetCallIn, ValuesReachTheCallInCommands) {
    Fixture f(2);
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"hostNumber", "0123456789"}, {"firstCallInTime", "07:30"}, {"callInDays", "0111110"},
             {"trigger", "1"}, {"callType", "1"}, {"routingNumber", "3"}, {"messagesLeft", "255"}})
        ASSERT_EQ(f.set(name, value), std::nullopt) << name;
    buildLoggerCommands(f.records[0], f.data);
    ASSERT_EQ(f.data.commands.size(), 2u);
    EXPECT_EQ(f.data.commands.at(0), "C0418" "1e07" "3e" "303132333435363738");
    EXPECT_EQ(f.data.commands.at(1).substr(5, 2), "39");  // character 9 of the host number
    EXPECT_EQ(f.data.commands.at(1).substr(f.data.commands.at(1).size() - 4), "43ff");  // SMS, routing 3; 255
}

// The set-point's range follows the controller mode; the limit's does not.
TEST(SetController, ARefusedControllerNumberNamesItsRange) {
    // Each case expects the whole refusal text, including the range of the rule. The setpoint
    // allows 0 to 255 in mode 1 and 0 to 10000 in mode 2, and the limit allows 0 to 10000.
    // Afterwards none of record 3's setpoint, limit or parameter change flags may be raised.
    struct Case {
        int mode;
        const char* name;
        const char* text;
        const char* rule;
    } cases[] = {
        {1, "ch3.controllerSetpointText", "256", "it is out of range; the value must lie between 0 and 255"},
        {2, "ch3.controllerSetpointText", "10001", "it is out of range; the value must lie between 0 and 10000"},
        {2, "ch3.controllerLimitText", "-1", "it is out of range; the value must lie between 0 and 10000"},
        {1, "ch3.controllerParam4", "8", "it is out of range; the value must be a whole number between 0 and 7"},
        {1, "ch3.controllerParam2", "2", "it is out of range; the value must be a whole number between 0 and 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text);
        Fixture f(c.mode);
        EXPECT_EQ(f.set(c.name, c.text).value_or(""),
                  std::string("value refused: ") + c.name + "=\"" + c.text + "\": " + c.rule);
        EXPECT_EQ(f.records[3].flags().controllerSetpointChanged + f.records[3].flags().controllerLimitChanged +
                      f.records[3].flags().controllerParamsChanged,
                  0);
    }
}

// The controller lives in record 3, hence the ch3 names. The time "31:45" is taken but reads back
// as "29:40", so the record keeps what its setter makes of the text. After the flow "12.5" and
// pressure "0.1", profile point 9 holds 25 and 1. The five change flags checked last must add up
// to 5 across the five kinds of controller value changed here.
TEST(SetController, ControllerValuesGoThroughTheRecordSetters) {
    Fixture f(1);
    EXPECT_EQ(f.set("ch3.controllerParam1", "1"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.controllerParam4", "8").has_value());
    EXPECT_EQ(f.set("ch3.controllerParam4", "7"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.controllerParam5", "1").has_value());
    EXPECT_EQ(f.set("ch3.controllerTimeText", "31:45"), std::nullopt);
    EXPECT_EQ(f.records[3].controllerTimeText(), "29:40");
    EXPECT_EQ(f.set("ch3.controllerSetpointText", "2"), std::nullopt);
    EXPECT_EQ(f.records[3].controllerSetpointText(), "2");
    // The fixture's profile holds flows (option bit 1 clear).
    EXPECT_EQ(f.set("ch3.profileFlow9", "12.5"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.profileTime10", "06:15").has_value());
    EXPECT_TRUE(f.set("ch3.profileTime2", "25:00").has_value());
    EXPECT_EQ(f.set("ch3.profilePressure9", "0.1"), std::nullopt);
    EXPECT_EQ(f.set("ch3.profileFlow0", ""), std::nullopt);
    EXPECT_TRUE(f.set("ch3.profileFlow0", "-3").has_value());
    EXPECT_EQ(f.set("ch3.controllerDate0", "01/04/24"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.controllerDate8", "01/04/24").has_value());
    EXPECT_EQ(f.records[3].profilePoints()[9].first, 25u);
    EXPECT_EQ(f.records[3].profilePoints()[9].second, 1u);
    EXPECT_EQ(f.records[3].controllerDateText(0), "01/04/24");
    const auto& flags = f.records[3].flags();
    EXPECT_EQ(flags.controllerParamsChanged + flags.controllerTimeChanged + flags.controllerSetpointChanged +
                  flags.controllerWindowChanged + flags.controllerDatesChanged,
              5);
}

namespace {

// Two pulse channels of a recent logger, decoded, without a controller.
struct PageFixture {
    SessionData data;
    std::array<LoggerSetup, 4> records;
    QuietHost host;
    SettingTarget target{data, records.data(), 2, host};

    // The put calls change record 0's bytes before it is copied to record 1, so both channels
    // decode from the same image. profilesRead matters because alarm profile values are listed and
    // taken only when it is set, as the ValueRule tests show.
    PageFixture() {
        records[0] = multiChannel(0x05, 900);
        put(records[0], 1, 6, {0x01});  // 10 l/p
        put(records[0], 0, 8, {0, 0, 0, 0, 0x12, 0x34});
        records[1] = records[0];
        if (decodeLogger(records[0], data.wide) != SetupCheck::Valid) throw std::runtime_error("setup");
        for (int channel = 0; channel < 2; ++channel) decodeChannel(records[std::size_t(channel)], data.wide);
        data.wide.profilesRead = 1;  // as after a read over the infra-red head
    }
    std::optional<std::string> set(const std::string& name, const std::string& value) {
        return applySetting(Assignment{name, value}, target);
    }
};

}  // namespace

// Each case names the flag it should raise through a pointer to member, on LoggerWideSettings or
// on the record's ChangeFlags, with nullptr for the other. The record index is the digit after
// "ch", and that record's flags are cleared so only the sets under test can raise them. The bad
// text must leave the flag at 0 and the good text set it to 1.
TEST(SetPageValues, EachIsAcceptedOrRefusedAndRaisesItsFlag) {
    struct Case {
        const char* name;
        const char* good;
        const char* bad;
        int LoggerWideSettings::*wideFlag;
        int LoggerSetup::ChangeFlags::*recordFlag;
    } cases[] = {
        {"ch0.pulseValue", "1.5", "0", nullptr, &LoggerSetup::ChangeFlags::pulseScaleChanged},
        {"ch0.displayOptions", "5", "256", nullptr, &LoggerSetup::ChangeFlags::configChanged},
        {"ch0.pulseHighProfile5", "120", "65535", nullptr, &LoggerSetup::ChangeFlags::profileA1Changed},
        {"ch1.pulseLowProfile23", "off", "-1", nullptr, &LoggerSetup::ChangeFlags::profileA2Changed},
        {"startTime", "07:45", "7.45", &LoggerWideSettings::startChanged, nullptr},
        {"startDate", "09/03/24", "32/03/24", &LoggerWideSettings::startChanged, nullptr},
        {"ch1.locationText", "Quarry Lane", "Quarry\nLane", nullptr, &LoggerSetup::ChangeFlags::locationChanged},
        {"alarmNumber", "+447700900111", "07700ABC111", &LoggerWideSettings::alarmNumberChanged, nullptr},
        {"hostNumber", "01632960001", "0163 296", &LoggerWideSettings::callInChanged, nullptr},
        {"prePowerTime", "2", "garbage", &LoggerWideSettings::startChanged, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        const int record = c.name[0] == 'c' ? c.name[2] - '0' : 0;
        f.records[std::size_t(record)].flags() = {};
        EXPECT_TRUE(f.set(c.name, c.bad).has_value());
        if (c.recordFlag) {
            EXPECT_EQ(f.records[std::size_t(record)].flags().*c.recordFlag, 0);
        }
        if (c.wideFlag) {
            EXPECT_EQ(f.data.wide.*c.wideFlag, 0);
        }
        EXPECT_EQ(f.set(c.name, c.good), std::nullopt);
        if (c.recordFlag) {
            EXPECT_EQ(f.records[std::size_t(record)].flags().*c.recordFlag, 1);
        }
        if (c.wideFlag) {
            EXPECT_EQ(f.data.wide.*c.wideFlag, 1);
        }
    }
}

// A refusal names the value, quotes the text given (escaped, cut short) and
// says the rule it breaks.
TEST(SetPageValues, ARefusalNamesTheValueTheTextAndTheRule) {
    // Every message is matched whole. It reads "value refused: ", the name, the given text quoted
    // with control bytes escaped and anything past 40 characters cut to "...", then the rule. The
    // million-character case shows the reason still counts every character. Ranged numbers name
    // their bounds, coded values list each code with its words, and a text of no known form points
    // to --help.
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"alarmNumber", "07700ABC111",
         "value refused: alarmNumber=\"07700ABC111\": a telephone number is digits with an optional leading \"+\", at "
         "most 16 characters: character 6 (A) is not a digit"},
        {"ch0.locationText", "Mill\x1b[2J", "value refused: ch0.locationText=\"Mill\\x1b[2J\": character 5 (\\x1b) is a "
                                              "control character; the logger holds only printable ASCII characters (blank to '~')"},
        {"ch0.locationText", std::string(1000000, 'x'),
         "value refused: ch0.locationText=\"" + std::string(40, 'x') +
             "...\": it has 1000000 characters; the logger holds at most 24"},
        {"prePowerTime", "garbage",
         "value refused: prePowerTime=\"garbage\": \"garbage\" is not a number; the value must lie between 0 and 126"},
        // Every ranged number names its range, whichever table it is in.
        {"ch0.pulseDelay", "300",
         "value refused: ch0.pulseDelay=\"300\": it is out of range; the value must be a whole number between 0 and 255"},
        {"ch0.pulseAlarmMode", "sometimes",
         "value refused: ch0.pulseAlarmMode=\"sometimes\": \"sometimes\" is neither a code nor the words of one: "
         "0 \"Off\", 1 \"On\", 2 \"On, profiling\""},
        {"ch1.displayOptions", "256",
         "value refused: ch1.displayOptions=\"256\": it is out of range; the value must be a whole number between 0 and "
         "255"},
        {"ch0.pulseDivisor", "1073741824",
         "value refused: ch0.pulseDivisor=\"1073741824\": it is out of range; the value must be a whole number between 1 "
         "and 1073741823"},
        {"ch0.memoryAction", "2",
         "value refused: ch0.memoryAction=\"2\": it is out of range; the value must be a whole number between 0 and 1"},
        {"ch0.pulseHighProfile3", "65535",
         "value refused: ch0.pulseHighProfile3=\"65535\": it is out of range; the value must be a whole number between "
         "0 and 65534, or off for no alarm that hour"},
        {"ch0.pulseValue", "0.0001",
         "value refused: ch0.pulseValue=\"0.0001\": it is out of range; the value must lie between 0.001 and "
         "1073741.823"},
        {"routingNumber", "16",
         "value refused: routingNumber=\"16\": it is out of range; the value must be a whole number between 0 and 15"},
        {"messagesLeft", "99999999999999999999",
         "value refused: messagesLeft=\"99999999999999999999\": it is out of range; the value must be a whole number "
         "between 0 and 255"},
        {"loggingInterval", "",
         "value refused: loggingInterval=\"\": \"\" is not a whole number; the value must be a whole number between 0 "
         "and 7"},
        {"callInDays", "0111112",
         "value refused: callInDays=\"0111112\": the value must be seven flags 0 or 1, Sunday first"},
        // A text of a form the value's own rule does not describe.
        {"startTime", "7.45",
         "value refused: startTime=\"7.45\": not a text this value takes (see --help and the manual page)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        EXPECT_EQ(f.set(c.name, c.text).value_or(""), c.message);
    }
}

TEST(SetPageValues, PulseValueKeepsTheRegisterAndProfilesLandInTheirSlot) {
    PageFixture f;
    // After a pulse value of 1 the meter total text is pinned, so a new scale leaves in place the
    // register bytes the fixture put.
    ASSERT_EQ(f.set("ch0.pulseValue", "1"), std::nullopt);
    EXPECT_EQ(encodings::meterTotalText(f.records[0], 1000), "12.340000");
    ASSERT_EQ(f.set("ch1.pulseHighProfile0", "7"), std::nullopt);
    // Channel 0 has a pulse input with alarms: its two profiles come first.
    EXPECT_EQ(profileCounts(f.data.wide, 2)[0], 7);
    // startNow is applied like a setting, and its effect shows as startMode 2 in the logger-wide
    // settings.
    EXPECT_EQ(f.set("startNow", "1"), std::nullopt);
    EXPECT_EQ(f.data.wide.startMode, 2);
    EXPECT_TRUE(f.set("ch0.flowFactor", "3").has_value());  // a pulse channel has no flow conversion
}

// The logger keeps one option byte for all channels: a configuration command
// another channel sends in the same run must carry the new display options.
TEST(SetPageValues, DisplayOptionsReachEveryChannelsConfigurationCommand) {
    // Display options set on channel 0 and a pulse type set on channel 1 must raise configChanged
    // on both records. For each channel the commands are cleared and rebuilt, and the last "C0406"
    // command must carry "05" in characters 7 and 8.
    PageFixture f;
    ASSERT_EQ(f.set("ch0.displayOptions", "5"), std::nullopt);
    ASSERT_EQ(f.set("ch1.pulseType", "2"), std::nullopt);
    EXPECT_EQ(f.records[0].flags().configChanged, 1);
    EXPECT_EQ(f.records[1].flags().configChanged, 1);
    for (int channel = 0; channel < 2; ++channel) {
        f.data.commands.clearCommands();
        buildChannelCommands(f.records[std::size_t(channel)], channel, f.records[0], f.data);
        bool carried = false;
        for (const auto& command : f.data.commands.commands())
            if (command.rfind("C0406", 0) == 0) carried = command.substr(7, 2) == "05";
        EXPECT_TRUE(carried) << "channel " << channel;
    }
}

namespace {

// Keeps each question only up to its first colon, the warning label the cases compare, and gives
// the same fixed answer to every question.
struct RecordingPrompter : Prompter {
    explicit RecordingPrompter(bool yes) : yes(yes) {}
    bool askYesNo(const std::string& question) override {
        asked.push_back(question.substr(0, question.find(':')));
        return yes;
    }
    bool yes;
    std::vector<std::string> asked;
};

}  // namespace

// Each case applies its values, then asks the dialog questions twice, answering yes and then no.
// With yes every listed warning is asked in order. With no the asking stops at the first warning,
// and askDialogQuestions returns a refusal naming it. Values that no dialog keeps ask nothing and
// refuse nothing.
TEST(DialogQuestions, TheDialogsQuestionsAreAskedForTheValuesTheyKeep) {
    struct Case {
        const char* what;
        std::vector<Assignment> assignments;
        std::vector<std::string> asked;
    } cases[] = {
        {"no day, a short number, no messages left",
         {{"callInDays", "0000000"}, {"hostNumber", "012"}, {"trigger", "0"}, {"messagesLeft", "0"}},
         {"WARNING 501", "WARNING 502", "WARNING 503"}},
        {"a day and a number",
         {{"callInDays", "0100000"}, {"hostNumber", "0123"}, {"trigger", "0"}, {"messagesLeft", "0"}},
         {"WARNING 503"}},
        {"a call-in time", {{"callInDays", "0100000"}, {"hostNumber", "0123"}, {"trigger", "1"}}, {}},
        {"a pulse alarm on without a number", {{"ch0.pulseAlarmMode", "1"}}, {"WARNING 401"}},
        {"a pulse alarm with a number", {{"alarmNumber", "0770"}, {"ch0.pulseAlarmMode", "1"}}, {}},
        {"values of no dialog", {{"ch0.locationText", "Mill"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool yes : {true, false}) {
            Fixture f(0);
            for (const auto& a : c.assignments) ASSERT_EQ(applySetting(a, f.target), std::nullopt);
            RecordingPrompter prompter(yes);
            const auto refused = askDialogQuestions(c.assignments, f.target, prompter);
            EXPECT_EQ(prompter.asked,
                      yes || c.asked.empty() ? c.asked : std::vector<std::string>{c.asked.front()});
            EXPECT_EQ(refused.has_value(), !yes && !c.asked.empty());
            if (refused) {
                EXPECT_NE(refused->find(c.asked.front()), std::string::npos) << *refused;
            }
        }
    }
}

namespace {

// Any logger, every record decoded as a read leaves it; an online logger
// unless one record is given (an SMS record file).
struct AnyLogger {
    SessionData data;
    std::array<LoggerSetup, 4> records;
    QuietHost host;
    // count is declared before target, so it is set from the constructor's argument before
    // target's default initialiser reads it. Moving it below target would give target an
    // indeterminate count.
    int count;
    SettingTarget target{data, records.data(), count, host};

    // Every record starts as the same image, and modemVariant is set before decoding so
    // decodeLogger and later rules see it. Each record's channel and alarms are then decoded, and
    // record 3 is decoded as a controller only when the image has one.
    AnyLogger(const LoggerSetup& record0, int recordCount, int modem = 0) : count(recordCount) {
        records.fill(record0);
        data.wide.modemVariant = modem;
        if (decodeLogger(records[0], data.wide) != SetupCheck::Valid) throw std::runtime_error("setup");
        takeCurrentChannel(records[0], data.wide);
        for (auto& r : records) {
            decodeChannel(r, data.wide);
            decodeAlarms(r, data.wide);
        }
        if (records[0].controllerMode() != 0) decodeController(records[3]);
        // A blank image's random-hours byte is corrected on firmware above 848,
        // which asks for a call-in send of its own.
        data.wide.callInChanged = 0;
    }
    std::optional<std::string> set(const std::string& name, const std::string& value) {
        return applySetting(Assignment{name, value}, target);
    }
    // True when any record has one of the listed change flags, or the logger-wide call-in or
    // alarm-number flag is set. Flags outside this list are not checked.
    bool anyFlag() const {
        for (const auto& r : records) {
            const auto& f = r.flags();
            if (f.alarmsChanged || f.profileA1Changed || f.calibrationChanged || f.configChanged ||
                f.pulseScaleChanged || f.clockTrimChanged || f.controllerWindowChanged)
                return true;
        }
        return data.wide.callInChanged || data.wide.alarmNumberChanged;
    }
};

LoggerSetup withController(LoggerSetup r, int mode) {
    test_image::addController(r, mode);
    return r;
}

// A mode 2 controller whose profile holds flows, so profile times must be refused and profile
// flows taken.
LoggerSetup flowProfileController() {
    LoggerSetup r = withController(multiChannel(0x05, 900), 2);
    put(r, 0, 12, {0x00});  // option bit 1 clear: the profile holds flows
    return r;
}

// Only this byte differs between the no-hub and hub cases, so both share the rest of the image.
LoggerSetup withHub(LoggerSetup r, bool hub) {
    put(r, 9, 11, {hub ? 0x21 : 0x01});
    return r;
}

// Channels whose analogue inputs have alarms but are not fitted.
LoggerSetup oneAnalogueInput() {
    LoggerSetup r = multiChannel(0x0F, 900);
    put(r, 4, 2, {0x00});
    return r;
}

// Channel 0 fitted with a current-loop flow sensor whose calibration converts.
LoggerSetup fittedAnalogueInput() {
    LoggerSetup r = multiChannel(0x0F, 900);
    put(r, 4, 2, {0x80, 1});
    put(r, 3, 2, {0x0C, 0x00, 0x30, 0x00, 0x00, 0x01, 0x01, 0x0C, 0x00, 0x30, 0x00, 0x00});
    put(r, 1, 12, {0x01, 0x01});
    return r;
}

}  // namespace

// A value the logger does not hold is refused by name with its reason, and
// nothing is changed that a send would carry.
TEST(ValueRule, ValuesTheLoggerDoesNotHoldAreRefusedByNameWithNothingChanged) {
    // Each case builds a fresh logger, keeps a copy of all records and applies one value the
    // logger does not hold. The refusal must contain both the name and the reason fragment, and
    // anyFlag must stay false. Every record image must also equal its copy, so neither a listed
    // flag nor a stored byte changed.
    struct Case {
        const char* what;
        LoggerSetup logger;
        int records;
        int modem;
        const char* name;
        const char* value;
        const char* reason;  // a part of the refusal
    } cases[] = {
        {"a clock trim of another record", multiChannel(0x05, 900), 2, 0, "ch1.clockTrim", "3", "first record"},
        {"hub listening without a hub", withHub(multiChannel(0x05, 900), false), 2, 0, "hubListen", "2", "no hub"},
        {"a profile time of a flow profile", flowProfileController(), 4, 0, "ch3.profileTime0", "06:00",
         "flow mode"},
        {"a range of an unfitted input", oneAnalogueInput(), 2, 0, "ch0.rangeText", "100", "no analogue input"},
        {"an offset of an unfitted input", oneAnalogueInput(), 2, 0, "ch0.offsetText", "4.0", "no analogue input"},
        {"a sensor kind of an unfitted input", oneAnalogueInput(), 2, 0, "ch0.sensorKind", "0",
         "no analogue input"},
        {"an analogue type not offered", oneAnalogueInput(), 2, 0, "ch0.analogueType", "1", "offers analogue types 0, 2"},
        {"Quad Uni. on a controller", withController(multiChannel(0x05, 900), 2), 4, 0, "ch0.pulseType", "2",
         "offers pulse types 1 only"},
        {"alarm limits of firmware 852 over infra-red", multiChannel(0x05, 852), 2, 0, "ch0.pulseValueA", "12",
         "modem only"},
        {"an alarm number of firmware 852 over infra-red", multiChannel(0x05, 852), 2, 0, "alarmNumber", "0770",
         "modem only"},
        {"an alarm of an input without alarms", multiChannel(0x05, 900), 2, 0, "ch0.analogueAlarmMode", "1",
         "no alarm"},
        {"display options of an unfitted channel", multiChannel(0x55, 700), 4, 0, "ch0.displayOptions", "33",
         "fitted channels"},
        {"alarm profiles from a record file", multiChannel(0x05, 900), 1, 0, "ch0.pulseHighProfile5", "100",
         "not read"},
        {"a channel the logger does not have", multiChannel(0x05, 900), 4, 0, "ch2.locationText", "Weir",
         "no such record"},
        {"a controller the logger does not have", multiChannel(0x05, 900), 4, 0, "ch3.locationText", "Weir",
         "no such record"},
        {"a third channel beside a controller", withController(multiChannel(0x05, 900), 1), 4, 0, "ch2.locationText",
         "Weir", "no such record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnyLogger f(c.logger, c.records, c.modem);
        const auto image = f.records;
        const auto refused = f.set(c.name, c.value);
        ASSERT_TRUE(refused.has_value());
        EXPECT_NE(refused->find(c.name), std::string::npos) << *refused;
        EXPECT_NE(refused->find(c.reason), std::string::npos) << *refused;
        EXPECT_FALSE(f.anyFlag());
        for (std::size_t i = 0; i < image.size(); ++i) EXPECT_EQ(f.records[i].image(), image[i].image());
    }
}

// The same kinds of value where the logger holds them are taken.
TEST(ValueRule, TheSameValuesAreTakenWhereTheLoggerHoldsThem) {
    // The same kinds of value, on loggers that hold them, are taken. hubListen may raise none of
    // the flags anyFlag checks, so its effect is read from hubListen itself. Firmware 852 needs
    // modem variant 1 for alarm limits, while 853 takes them over infra-red.
    struct Case {
        const char* what;
        LoggerSetup logger;
        int records;
        int modem;
        const char* name;
        const char* value;
    } cases[] = {
        {"the first record's clock trim", multiChannel(0x05, 900), 2, 0, "ch0.clockTrim", "3"},
        {"hub listening with a hub", withHub(multiChannel(0x05, 900), true), 2, 0, "hubListen", "2"},
        {"a profile flow of a flow profile", flowProfileController(), 4, 0, "ch3.profileFlow0", "12.5"},
        {"a range of a fitted input", fittedAnalogueInput(), 2, 0, "ch0.rangeText", "100"},
        {"alarm limits of firmware 852 over the modem", multiChannel(0x05, 852), 2, 1, "ch0.pulseValueA", "12"},
        {"alarm limits of firmware 853 over infra-red", multiChannel(0x05, 853), 2, 0, "ch0.pulseValueA", "12"},
        {"display options of fitted channels", multiChannel(0x55, 700), 4, 0, "ch0.displayOptions", "17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnyLogger f(c.logger, c.records, c.modem);
        EXPECT_EQ(f.set(c.name, c.value), std::nullopt);
        EXPECT_TRUE(f.anyFlag() || f.data.wide.hubListen == 2);
    }
}

// A record file holds no alarm profiles: they are not read, so they are never
// listed (neither shown nor written to a setup file); after a read over the
// infra-red head they are.
TEST(ValueRule, ProfilesNotReadAreNeverListed) {
    // With one record and profilesRead not set, recordValues lists no pulseHighProfile value and
    // recordValue has none. Setting profilesRead makes the same record list them.
    AnyLogger file(multiChannel(0x05, 900), 1);
    auto names = [](const std::vector<Assignment>& values) {
        std::string all;
        for (const auto& v : values) all += v.name + " ";
        return all;
    };
    const auto listed = recordValues(file.records[0], 0, false, file.records[0], file.data.wide);
    EXPECT_EQ(names(listed).find("pulseHighProfile"), std::string::npos);
    EXPECT_EQ(recordValue("pulseHighProfile0", file.records[0], 0, file.records[0], file.data.wide), std::nullopt);
    file.data.wide.profilesRead = 1;
    EXPECT_NE(names(recordValues(file.records[0], 0, false, file.records[0], file.data.wide)).find("pulseHighProfile0"),
              std::string::npos);
}

// An SMS record of channel 1: the record's values are channel 1's, so a
// profile hour lands in channel 1's slot, which is the one the send writes.
TEST(ValueRule, AnOfflineRecordIsTheChannelTheLoggerIsSetTo) {
    // The put makes the decoded current channel 1, so the single record stands for channel 1
    // although it is addressed as ch0. profileSlot gives slot 2 for channel 1's pulse input, and
    // hour 5 must land there, not in slot 0.
    LoggerSetup channel1 = multiChannel(0x05, 900);
    put(channel1, 2, 9, {0x01});
    AnyLogger f(channel1, 1);
    ASSERT_EQ(f.data.wide.currentChannel, 1);
    f.data.wide.profilesRead = 1;
    ASSERT_EQ(f.set("ch0.pulseHighProfile5", "100"), std::nullopt);
    const int slot = profileSlot(f.records[0], f.data.wide, 1, AlarmInput::Pulse, 0);
    ASSERT_EQ(slot, 2);
    EXPECT_EQ(profileCounts(f.data.wide, slot)[5], 100);
    EXPECT_EQ(profileCounts(f.data.wide, 0)[5], 0);
}

// Two texts of one value: a number written with other digits is the same value.
TEST(ValueRule, SameValueComparesNumbersNotTexts) {
    // Numbers compare by value, so trailing zeros and a missing decimal part do not matter. A
    // leading zero keeps "0123" apart from "123", and "07:30" stays different from "7:30".
    EXPECT_TRUE(sameValue("100.00", "100.0"));
    EXPECT_TRUE(sameValue("100", "100.0"));
    EXPECT_FALSE(sameValue("100.1", "100.0"));
    EXPECT_FALSE(sameValue("0123", "123"));  // two phone numbers
    EXPECT_FALSE(sameValue("07:30", "7:30"));
}

// What is refused before any logger is reached: names no logger holds, with
// the nearest name when one is close, records no logger has, and texts a
// value's own rule never takes. Everything else waits for the logger.
TEST(RefusalBeforeReading, NamesAndRulesThatHoldOnEveryLogger) {
    // A misspelt or wrongly cased name is answered with the nearest known name, keeping its record
    // prefix, and a bare record name is offered as ch0. Record 7 is refused because no logger has
    // it. Too long a text or a blank in a number is refused by the value's rule with unknownName
    // false, and valid pairs wait for the logger.
    const struct {
        Assignment setting;
        bool refused;
        bool unknownName;
        const char* messagePart;
    } cases[] = {
        {{"ch0.locatoinText", "x"}, true, true, "did you mean ch0.locationText?"},
        {{"ch2.pulsevalue", "1"}, true, true, "did you mean ch2.pulseValue?"},
        {{"locationText", "x"}, true, true, "did you mean ch0.locationText?"},
        {{"hostNumbr", "0123"}, true, true, "did you mean hostNumber?"},
        {{"frobnicate", "1"}, true, true, "unknown setting: frobnicate"},
        {{"ch7.locationText", "x"}, true, true, "no logger has a record 7"},
        {{"ch0.locationText", std::string(29, 'x')}, true, false, "at most 24"},
        {{"hostNumber", "01632 960001"}, true, false, "hostNumber"},
        {{"ch0.locationText", "Mill Lane"}, false, false, ""},
        {{"hostNumber", "01632960001"}, false, false, ""},
    };
    for (const auto& c : cases) {
        const auto refusal = refusalBeforeReading(c.setting);
        ASSERT_EQ(refusal.has_value(), c.refused) << c.setting.name << ": " << (refusal ? refusal->message : "");
        if (!refusal) continue;
        EXPECT_EQ(refusal->unknownName, c.unknownName) << c.setting.name;
        EXPECT_NE(refusal->message.find(c.messagePart), std::string::npos) << refusal->message;
    }
    // "frobnicate" is too far from every known name, so the message must offer none.
    const auto far = refusalBeforeReading({"frobnicate", "1"});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->message.find("did you mean"), std::string::npos) << "no name is near enough to offer";
}

namespace {

// The value a name reads as after `set` on the fixture.
std::optional<std::string> readsAs(PageFixture& f, const std::string& name) {
    // splitRecordName splits record names into the record index and the bare name; any other name
    // is read as a logger-wide value.
    if (auto rec = splitRecordName(name))
        return recordValue(rec->second, f.records[std::size_t(rec->first)], rec->first, f.records[0], f.data.wide);
    return loggerWideValue(name, f.records[0], f.data.wide);
}

struct EntryCase {
    const char* name;
    std::string given;
    const char* takenAs;  // the value as it then reads; nullptr: refused
    const char* reason;   // a part of the refusal
};

// A taken text must read back, as judged by sameValue, as the same value as takenAs, so "2.50"
// passes for "2.5". A refused text must name the reason and leave the value reading as it did
// before.
void expectEntries(const std::vector<EntryCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.given);
        PageFixture f;
        const auto before = readsAs(f, c.name);
        const auto refused = f.set(c.name, c.given);
        if (c.takenAs) {
            EXPECT_EQ(refused, std::nullopt);
            const auto now = readsAs(f, c.name);
            ASSERT_TRUE(now.has_value());
            EXPECT_TRUE(sameValue(*now, c.takenAs)) << *now;
        } else {
            ASSERT_TRUE(refused.has_value());
            EXPECT_NE(refused->find(c.reason), std::string::npos) << *refused;
            EXPECT_EQ(readsAs(f, c.name), before);
        }
    }
}

}  // namespace

// One grammar for every number a value takes, checked where the value
// enters: another way of writing the same number is that number, and what
// is not a plain decimal number is refused by name before anything changes.
TEST(NumberForms, EveryNumberValueTakesOneGrammar) {
    // Leading zeros and a bare leading "." are taken and normalised, and "-0" reads as 0. A plus
    // sign is refused, as are blanks at either end, hexadecimal (including a hexadecimal float),
    // an exponent, a decimal point in a whole number and a lone "-".
    expectEntries({
        {"messagesLeft", "05", "5", nullptr},
        {"messagesLeft", "-0", "0", nullptr},
        {"messagesLeft", "+5", nullptr, "a \"+\" sign is not taken"},
        {"messagesLeft", " 5", nullptr, "blanks are not taken"},
        {"messagesLeft", "5 ", nullptr, "blanks are not taken"},
        {"messagesLeft", "0x10", nullptr, "hexadecimal is not taken"},
        {"routingNumber", "1e1", nullptr, "an exponent is not taken"},
        {"routingNumber", "2.0", nullptr, "\"2.0\" is not a whole number"},
        {"ch0.pulseDelay", "007", "7", nullptr},
        {"ch0.pulseValue", "02.50", "2.5", nullptr},
        {"ch0.pulseValue", ".5", "0.5", nullptr},
        {"ch0.pulseValue", "+2.5", nullptr, "a \"+\" sign is not taken"},
        {"ch0.pulseValue", "0x10", nullptr, "hexadecimal is not taken"},
        {"ch0.pulseValue", "0x1p1", nullptr, "hexadecimal is not taken"},
        {"ch0.pulseValue", "2.5e0", nullptr, "an exponent is not taken"},
        {"ch0.pulseValue", "-", nullptr, "\"-\" is not a number"},
        {"prePowerTime", "005", "5", nullptr},
        {"prePowerTime", "-0", "0", nullptr},
    });
}

// The s suffix keeps the NUL and the bytes after it in each text. The NUL is refused in numbers,
// telephone numbers and free texts alike.
TEST(NumberForms, ANulInsideAnyValueIsRefused) {
    using namespace std::string_literals;
    expectEntries({
        {"ch0.pulseValue", "2.5\0junk"s, nullptr, "is a NUL"},
        {"messagesLeft", "3\0x"s, nullptr, "is a NUL"},
        {"alarmNumber", "0770\0"s, nullptr, "is a NUL"},
        {"ch0.locationText", "Mill\0Lane"s, nullptr, "is a NUL"},
    });
}

// A coded value takes the words its page shows for a code, in any case and
// with or without blanks, as well as the code.
TEST(ValueWords, CodedValuesTakeTheirWords) {
    PageFixture f;
    const WordsContext context = wordsContext(f.data.wide);
    // Finds the code whose words are "15 min" in this logger's table instead of assuming one; if
    // none has them, "none" makes the taken cases fail.
    const auto fifteen = [&] {
        for (int code = 0; code < 8; ++code)
            if (codeWords("loggingInterval", std::to_string(code), context) == "15 min") return std::to_string(code);
        return std::string("none");
    }();
    // Words match in any case and with blanks dropped, as "15MIN" shows. A refusal lists each code
    // with its words, so "7 min" is answered with a list containing "15 min".
    expectEntries({
        {"loggingInterval", "15 min", fifteen.c_str(), nullptr},
        {"loggingInterval", "15MIN", fifteen.c_str(), nullptr},
        {"callType", "SMS", "1", nullptr},
        {"callType", "data", "0", nullptr},
        {"trigger", "Time x 2", "2", nullptr},
        {"callInOn", "Off", "0", nullptr},
        {"ch0.pulseAlarmMode", "on, profiling", "2", nullptr},
        {"ch0.pulseType", "1", "1", nullptr},
        {"callType", "Fax", nullptr, "\"Fax\" is neither a code nor the words of one: 0 \"Data\", 1 \"SMS\""},
        {"loggingInterval", "7 min", nullptr, "\"15 min\""},
    });
}

// Every value the table lists is described: a plain name for review and
// history, and the form of its texts.
TEST(ValueWords, EveryListedValueHasADescription) {
    // Every logger-wide and record value listed for the fixture must have a description whose
    // plain name differs from the setting name. Names are described with or without a "ch3."
    // prefix, profile hours read as a clock span, and profile points are numbered from 1. A
    // profile name without its hour and firmwareA have no description.
    PageFixture f;
    std::vector<Assignment> values = loggerWideValues(f.records[0], f.data.wide);
    const auto record = recordValues(f.records[0], 0, false, f.records[0], f.data.wide);
    values.insert(values.end(), record.begin(), record.end());
    ASSERT_FALSE(values.empty());
    for (const auto& v : values) {
        const auto description = describeValue(v.name);
        ASSERT_TRUE(description.has_value()) << v.name;
        EXPECT_NE(description->plainName, v.name);
    }
    EXPECT_EQ(describeValue("pulseHighProfile3")->plainName, "Pulse high alarm profile, 03:00 to 04:00");
    EXPECT_EQ(describeValue("ch3.profileTime0")->plainName, "Profile point time 1");
    EXPECT_FALSE(describeValue("pulseHighProfile").has_value());
    EXPECT_FALSE(describeValue("firmwareA").has_value());
}
