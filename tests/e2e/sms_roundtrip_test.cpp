// The SMS round trip through the headless front end's `set` (the path the
// window's pages take): for each value the pages can change in SMS mode, the
// pending command file holds exactly that value's commands and the report
// exactly its group.
#include <gtest/gtest.h>

#include "run_program.h"
#include "sms_test_support.h"

namespace {

constexpr std::size_t BodyCommandWidth = 26;
const std::string SelectChannelOperation = "10";

// The logger whose record file the value is set on.
enum class Record {
    Pulse,       // a single-channel logger counting pulses
    Analogue,    // the same with only a fitted current-loop sensor in use
    Multi,       // a multi-channel logger with display options, channel 0 fitted
    Controller,  // the controller's record of a multi-channel logger
};

struct Setting {
    std::string assignment;               // NAME=VALUE as `set` takes it
    std::vector<std::string> operations;  // of the commands, in order, without the channel selection
    std::vector<std::string> groups;      // the report's group headings
    Record record = Record::Pulse;
};

std::vector<std::uint8_t> recordFile(Record kind) {
    auto record = singleChannelRecord(0x20, 0);
    const auto put = [&record](int line, int byte, std::initializer_list<std::uint8_t> values) {
        std::copy(values.begin(), values.end(), record.begin() + 188 + 12 * line + byte - 2);
    };
    switch (kind) {
        case Record::Pulse:
            break;
        case Record::Analogue:
            put(2, 6, {0x14});  // analogue input only, logging every 60 min
            put(4, 2, {0x80, 2});
            // K 3072, mantissas 3000, zero point 257, T 3072; zero count 257.
            put(3, 2, {0x0C, 0x00, 0x30, 0x00, 0x00, 0x01, 0x01, 0x0C, 0x00, 0x30, 0x00, 0x00});
            put(1, 12, {0x01, 0x01});
            put(2, 13, {0x04});  // the sampling interval
            break;
        case Record::Multi:
            put(4, 4, {23, 0x01});
            put(2, 13, {0x01});
            put(7, 11, {0x03, 0x84});  // firmware 900
            break;
        case Record::Controller:
            return controllerRecord(record);
    }
    return record;
}

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.assignment; }

// Every report group heading, as the report writes it.
const std::vector<std::string> GroupHeadings = {
    "ID ", "l/p", "Register", "Logging ", "Sampling ", "Location", "Call In", "Alarm Limits ",
    "Alarm Number", "Logger Channels"};

// The operations of the body's commands: "30", the number, the count, then one
// command of 26 characters each.
std::vector<std::string> bodyOperations(const std::string& body) {
    std::vector<std::string> operations;
    const std::size_t count = std::stoul(body.substr(6, 2));
    for (std::size_t i = 0; i < count; ++i) {
        const std::string op = body.substr(8 + i * BodyCommandWidth, 2);
        if (op != SelectChannelOperation) operations.push_back(op);
    }
    return operations;
}

// The group headings that begin a line of the report.
std::vector<std::string> reportGroups(const std::string& report) {
    std::vector<std::string> groups;
    for (const std::string& heading : GroupHeadings)
        if (report.find("\n" + heading + "\r\n") != std::string::npos) groups.push_back(heading);
    return groups;
}

class SmsRoundTrip : public ::testing::TestWithParam<Setting> {};

}  // namespace

namespace {

// One `set` on a record file: the front end's result, the pending command
// file's body (empty when none was written) and the report.
struct SmsRun {
    ProgramResult result;
    std::string body;
    std::string report;
};

SmsRun setOnRecord(const std::vector<std::uint8_t>& recordBytes, const std::string& assignment) {
    const SmsFolders sms;
    writeFileBytes(sms.recordPath, recordBytes);
    SmsRun run;
    run.result = runProgram(LOGGERCONFIG_CLI_PATH,
                            {"-F" + sms.recordPath, "-V" + sms.writeDirectoryFile(), "--yes", "set", assignment},
                            std::chrono::seconds(60), {ShortestLinkPauses});
    const std::string command = readFileText(sms.delay + "/00002.cmd");
    const std::string head = "0\r\n+" + Telephone + "\r\n";
    if (command.rfind(head, 0) == 0) run.body = command.substr(head.size());
    run.report = readFileText(sms.receipt + "/00002.snd");
    return run;
}

}  // namespace

TEST_P(SmsRoundTrip, TheCommandFileAndTheReportHoldExactlyTheChangedValue) {
    const Setting& setting = GetParam();
    const SmsRun run = setOnRecord(recordFile(setting.record), setting.assignment);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    ASSERT_FALSE(run.body.empty());
    EXPECT_EQ(run.body.substr(0, 6), "300002");
    EXPECT_EQ(bodyOperations(run.body), setting.operations) << run.body;
    EXPECT_EQ(reportGroups(run.report), setting.groups) << run.report;
}

// A record file of a logger set to its second channel holds that channel's
// record: its values are channel 2's and the pending setup selects channel 2.
// Its alarm profiles were never read: setting an hour is refused, and no
// pending setup is written.
TEST(SmsRecordOfChannel2, ValuesGoToChannel2AndUnreadProfilesAreRefused) {
    auto record = recordFile(Record::Multi);
    record[188 + 12 * 4 + 5 - 2] = 0x05;  // two channels with pulse inputs
    record[188 + 12 * 2 + 9 - 2] = 1;     // set to channel 2
    const SmsRun alarm = setOnRecord(record, "ch0.pulseValueA=100");
    ASSERT_EQ(alarm.result.exitCode, 0) << alarm.result.err;
    EXPECT_EQ(bodyOperations(alarm.body), std::vector<std::string>{"0E"}) << alarm.body;
    std::vector<std::string> selected;
    const std::size_t count = std::stoul(alarm.body.substr(6, 2));
    for (std::size_t i = 0; i < count; ++i)
        if (alarm.body.substr(8 + i * BodyCommandWidth, 2) == SelectChannelOperation)
            selected.push_back(alarm.body.substr(10 + i * BodyCommandWidth, 2));
    EXPECT_EQ(selected, std::vector<std::string>{"01"}) << alarm.body;

    const SmsRun profile = setOnRecord(record, "ch0.pulseHighProfile5=100");
    EXPECT_NE(profile.result.exitCode, 0);
    EXPECT_NE(profile.result.err.find("ch0.pulseHighProfile5"), std::string::npos) << profile.result.err;
    EXPECT_NE(profile.result.err.find("not read"), std::string::npos) << profile.result.err;
    EXPECT_TRUE(profile.body.empty()) << profile.body;
}

INSTANTIATE_TEST_SUITE_P(
    EveryValueOfTheSmsPages, SmsRoundTrip,
    ::testing::Values(
        Setting{"ch0.loggerIdText=AB1234", {"02"}, {"ID "}},
        Setting{"ch0.locationText=Mill Lane", {"0A"}, {"Location"}},
        Setting{"ch0.locationText=Mill Lane by the brook", {"0A", "0B"}, {"Location"}},
        Setting{"ch0.meterTotal=123.5", {"01"}, {"Register"}},
        // The pulse scale group always shows the register as well.
        Setting{"ch0.pulseDivisor=12345", {"02", "05"}, {"l/p", "Register"}},
        // Without an alarm number both alarms read as off; the number makes
        // the stored mode bits count, so the alarms go too, still off.
        Setting{"alarmNumber=0999", {"0F", "0F", "0E"}, {"Alarm Number"}},
        Setting{"loggingInterval=5", {"06"}, {"Logging "}},
        Setting{"samplingInterval=3", {"03"}, {"Sampling "}, Record::Analogue},
        Setting{"hostNumber=0123456", {"18", "19"}, {"Call In"}},
        Setting{"callInOn=0", {"18", "19"}, {"Call In"}},
        Setting{"callInDays=0111110", {"18", "19"}, {"Call In"}},
        Setting{"ch0.pulseAlarmMode=1", {"0E"}, {"Alarm Limits "}},
        Setting{"ch0.pulseValueA=100", {"0E"}, {"Alarm Limits "}},
        Setting{"ch0.pulseDelay=30", {"0E"}, {"Alarm Limits "}},
        Setting{"ch0.analogueAlarmMode=1", {"0E"}, {"Alarm Limits "}, Record::Analogue},
        Setting{"routingNumber=3", {"18", "19"}, {"Call In"}},
        Setting{"firstCallInTime=09:30", {"18", "19"}, {"Call In"}},
        Setting{"randomHours=2", {"18", "19"}, {"Call In"}},
        Setting{"callType=1", {"18", "19"}, {"Call In"}},
        Setting{"messagesLeft=5", {"18", "19"}, {"Call In"}},
        // A new analogue type or range rewrites the channel's configuration,
        // its calibration and the scale it shares with the pulse input.
        Setting{"ch0.analogueType=1", {"06", "0D", "04", "08", "09", "02", "05"}, {"l/p", "Register", "Logger Channels"},
                Record::Analogue},
        Setting{"ch0.rangeText=10", {"06", "0D", "04", "08", "09", "02", "05"}, {"l/p", "Register", "Logger Channels"},
                Record::Analogue},
        Setting{"ch0.pulseValue=2", {"02", "05"}, {"l/p", "Register"}},
        // Values the report has no group for.
        Setting{"ch0.displayOptions=1", {"06"}, {}, Record::Multi},
        Setting{"ch0.clockTrim=10", {"0C", "1B"}, {}},
        Setting{"prePowerTime=30", {"0C", "1B"}, {}},
        // A controller's record: its own values, which the report has no group for.
        Setting{"ch0.controllerTimeText=03:00", {"15"}, {}, Record::Controller},
        Setting{"ch0.controllerDate0=01/04/27", {"17", "18", "19"}, {}, Record::Controller},
        // The record's profile holds flows (option bit 1 clear).
        Setting{"ch0.profileFlow1=12.5", {"0C", "0D", "0E", "0F"}, {}, Record::Controller},
        Setting{"alarmNumber=0999", {"0F", "0F"}, {"Alarm Number"}, Record::Controller}),
    [](const ::testing::TestParamInfo<Setting>& info) {
        std::string name;
        for (char c : info.param.assignment.substr(0, info.param.assignment.find('=')))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name + "_" + std::to_string(info.index);
    });
