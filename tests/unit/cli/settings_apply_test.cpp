/*
 * Checks applySetting, which takes one NAME=VALUE assignment and either changes the decoded
 * records and session data or returns an error text. A Fixture decodes a four-record setup whose
 * record 3 holds a controller, so ch3. names reach controller fields and plain names reach the
 * call-in settings in data.wide. Accepted values are confirmed through changed flags, the records'
 * text getters, or the logger commands built afterwards.
 */
#include "settings_apply.h"

#include <gtest/gtest.h>

#include "command_builders.h"
#include "decoders.h"
#include "image_builder.h"

using namespace test_image;

namespace {

// Answers every question No and remembers no Send Command press.
struct QuietHost : SetupHost {
    bool askYesNo(const std::string&) override { return false; }
    void pressSendCommand() override {}
};

struct Fixture {
    SessionData data;
    std::array<LoggerSetup, 4> records;
    QuietHost host;
    // Declared after data, records and host, so those members already exist when target is built
    // from them.
    SettingTarget target{data, records.data(), 4, host};

    // Record 0 gets a controller added with controllerMode and is decoded as the logger, filling
    // data.wide, while record 3 gets the same bytes decoded as a controller; a setup that does not
    // decode as valid throws, so no test runs on a broken image.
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

TEST(SetCallIn, EveryDialBackValueIsAcceptedInRangeAndRefusedOutside) {
    struct Case {
        const char* name;
        const char* good;
        const char* bad;
    } cases[] = {
        {"hostNumber", "01234 567890", nullptr},  {"callType", "1", "2"},
        {"fullSms", "1", "x"},                    {"callInOn", "0", "-1"},
        {"routingNumber", "15", "16"},            {"trigger", "2", "3"},
        {"firstCallInTime", "07:30", "7.30"},     {"secondCallInTime", "19:05", "19:60"},
        {"messagesLeft", "100", "abc"},           {"randomHours", "3", "4"},
        {"hubListen", "2", "4"},                  {"callInDays", "1000001", "100001"},
    };
    // Each case gets a fresh Fixture so callInChanged starts at 0: a bad value must leave it at 0
    // and the good value then sets it to 1. For example routingNumber takes 15 but not 16, and
    // callInDays takes seven digits (1000001) but not six (100001); hostNumber has no bad case.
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

TEST(SetCallIn, ValuesReachTheCallInCommands) {
    Fixture f(2);
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"hostNumber", "0123456789"}, {"firstCallInTime", "07:30"}, {"callInDays", "0111110"},
             {"trigger", "1"}, {"callType", "1"}, {"routingNumber", "3"}, {"messagesLeft", "255"}})
        ASSERT_EQ(f.set(name, value), std::nullopt) << name;
    // buildLoggerCommands turns the changed call-in values into exactly two commands, with the
    // host number split across them.
    buildLoggerCommands(f.records[0], f.data);
    ASSERT_EQ(f.data.commands.size(), 2u);
    EXPECT_EQ(f.data.commands.at(0), "C0418" "1e07" "3e" "303132333435363738");
    EXPECT_EQ(f.data.commands.at(1).substr(5, 2), "39");  // character 9 of the host number
    EXPECT_EQ(f.data.commands.at(1).substr(f.data.commands.at(1).size() - 4), "43ff");  // SMS, routing 3; 255
}

TEST(SetController, ControllerValuesGoThroughTheRecordSetters) {
    // The record's setters do the range checks: controllerParam4 takes 7 but not 8, profile times
    // go up to index 9, date slots end before 8, and an empty flow is accepted while -3 is
    // refused. A time of 31:45 is accepted but stored as 29:40 rather than refused.
    Fixture f(1);
    EXPECT_EQ(f.set("ch3.controllerParam1", "1"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.controllerParam4", "8").has_value());
    EXPECT_EQ(f.set("ch3.controllerParam4", "7"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.controllerParam5", "1").has_value());
    EXPECT_EQ(f.set("ch3.controllerTimeText", "31:45"), std::nullopt);
    EXPECT_EQ(f.records[3].controllerTimeText(), "29:40");
    EXPECT_EQ(f.set("ch3.controllerSetpointText", "2"), std::nullopt);
    EXPECT_EQ(f.records[3].controllerSetpointText(), "2");
    EXPECT_EQ(f.set("ch3.profileTime9", "06:15"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.profileTime10", "06:15").has_value());
    EXPECT_TRUE(f.set("ch3.profileTime2", "25:00").has_value());
    EXPECT_EQ(f.set("ch3.profilePressure9", "0.1"), std::nullopt);
    EXPECT_EQ(f.set("ch3.profileFlow0", ""), std::nullopt);
    EXPECT_TRUE(f.set("ch3.profileFlow0", "-3").has_value());
    EXPECT_EQ(f.set("ch3.controllerDate0", "01/04/24"), std::nullopt);
    EXPECT_TRUE(f.set("ch3.controllerDate8", "01/04/24").has_value());
    EXPECT_EQ(f.records[3].profilePointTimeText(9), "06:15");
    // The pressure 0.1 set above is stored as 1 in the point's second value.
    EXPECT_EQ(f.records[3].profilePoints()[9].second, 1u);
    EXPECT_EQ(f.records[3].controllerDateText(0), "01/04/24");
    const auto& flags = f.records[3].flags();
    // The five flags sum to 5, one for each group that the accepted changes touched.
    EXPECT_EQ(flags.controllerParamsChanged + flags.controllerTimeChanged + flags.controllerSetpointChanged +
                  flags.controllerWindowChanged + flags.controllerDatesChanged,
              5);
}
