// Values a logger cannot hold, given on the command line, in a setup file and
// in SMS mode: each is refused with its name, its text and the rule, and no
// command that changes the logger goes out, no pending file is written.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "run_program.h"
#include "sim_process.h"
#include "sms_test_support.h"

using nlohmann::json;

namespace {

std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

struct BadValue {
    const char* name;
    std::string text;
    const char* reason;
    bool fileOnly = false;  // an argument cannot carry a zero byte; a file can
};

// The hostile values tried on the command line, in files and in SMS mode.
std::vector<BadValue> badValues() {
    return {
        {"alarmNumber", "07700ABC111", "character 6 (A) is not a digit"},
        {"alarmNumber", std::string(40, '7'), "at most 16 characters: it has 40"},
        {"alarmNumber", "+44 77ABC;rm -rf", "character 4 ( ) is not a digit"},
        {"hostNumber", "0163\r\n", "character 5 (\\r) is not a digit"},
        {"ch0.locationText", "Mill\nLane", "character 5 (\\x0a) is a control character"},
        {"ch0.locationText", "\x1b[2JMill", "character 1 (\\x1b) is a control character"},
        {"ch0.locationText", std::string("Mill\0Lane", 9), "character 5 (\\x00)", true},
        {"ch0.locationText", "\aBell", "character 1 (\\x07)"},
        {"ch0.locationText", std::string(100000, 'x'), "it has 100000 characters; the logger holds at most 24"},
        {"ch0.locationText", "Stra\xc3\x9f" "e", "character 5 (\\xc3) is not ASCII"},
        {"prePowerTime", "garbage", "\"garbage\" is not a number"},
        {"prePowerTime", "500", "between 0 and 126"},
        // One number grammar for every value: other forms are refused by name.
        {"ch0.pulseValue", "+2.5", "a \"+\" sign is not taken"},
        {"ch0.pulseValue", " 2.5", "blanks are not taken"},
        {"ch0.pulseValue", "0x10", "hexadecimal is not taken"},
        {"ch0.pulseValue", "0x1p1", "hexadecimal is not taken"},
        {"ch0.pulseValue", "2.5e0", "an exponent is not taken"},
        {"ch0.pulseValue", std::string("2.5\0junk", 8), "character 4 (\\x00) is a NUL", true},
        {"prePowerTime", "+5", "a \"+\" sign is not taken"},
        {"loggingInterval", "7 min", "is neither a code nor the words of one"},
    };
}

// A command that would change the logger: anything but a read, a channel
// selection or a memory read.
bool changesTheLogger(const std::string& command) {
    return command != "I" && command.rfind("C0410", 0) != 0 && command.rfind("C041A", 0) != 0;
}

class Refusals : public ::testing::Test {
protected:
    void SetUp() override {
        SimProcess::Options options;
        options.setupPath = sample("multi_3ch_all_blocks.ini");
        options.replyDelayMs = 0;
        options.baud = SimProcess::FastLineBaud;
        sim_ = std::make_unique<SimProcess>(options);
        ASSERT_TRUE(sim_->running()) << sim_->error();
    }

    ProgramResult cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"-C" + sim_->linkPath(), "--timeout", "30", "--yes"});
        return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(45), {ShortestLinkPauses});
    }

    void expectNothingSent() {
        const auto commands = sim_->commands();
        const auto sent = std::find_if(commands.begin(), commands.end(), changesTheLogger);
        EXPECT_EQ(sent, commands.end()) << *sent;
    }

    std::unique_ptr<SimProcess> sim_;
};

void expectRefused(const ProgramResult& r, const BadValue& bad, int status) {
    EXPECT_EQ(r.exitCode, status) << r.err;
    EXPECT_NE(r.err.find("value refused: "), std::string::npos) << r.err.substr(0, 400);
    EXPECT_NE(r.err.find(bad.name), std::string::npos) << r.err.substr(0, 400);
    EXPECT_NE(r.err.find(bad.reason), std::string::npos) << r.err.substr(0, 400);
    EXPECT_LT(r.err.size(), 500u);
    EXPECT_EQ(r.err.find_first_of(std::string("\r\x1b\a\0", 4)), std::string::npos);
}

}  // namespace

TEST_F(Refusals, SetRefusesEachBadValueBeforeAnythingIsSent) {
    for (const auto& bad : badValues()) {
        if (bad.fileOnly) continue;
        SCOPED_TRACE(std::string(bad.name) + " " + bad.reason);
        expectRefused(cli({"set", std::string(bad.name) + "=" + bad.text}), bad, 1);
    }
    expectNothingSent();
}

TEST_F(Refusals, ApplyRefusesAFileWithABadValueBeforeAnythingIsSent) {
    const ProgramResult read = cli({"read"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const json setup = json::parse(read.out);
    TempDir dir;
    for (const auto& bad : badValues()) {
        SCOPED_TRACE(std::string(bad.name) + " " + bad.reason);
        json file = setup;
        const std::string name = bad.name;
        if (name.rfind("ch0.", 0) == 0) file["records"][0]["settings"][name.substr(4)] = bad.text;
        else file["settings"][name] = bad.text;
        const std::string path = dir / "bad.json";
        writeFileText(path, file.dump(-1, ' ', false, json::error_handler_t::replace));
        expectRefused(cli({"apply", path, "--with-identity"}), bad, 1);
    }
    expectNothingSent();
}

// A number written another way, or a coded value given by its words, is the
// value itself: a file that says what the logger holds sends nothing and
// reads back whole, and `set` sends the code.
TEST_F(Refusals, TheSameValueWrittenAnotherWayIsTheSameValue) {
    const ProgramResult read = cli({"read"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const json setup = json::parse(read.out);
    json file = setup;
    const std::string pulseValue = setup["records"][0]["settings"]["pulseValue"];
    file["records"][0]["settings"]["pulseValue"] = "00" + pulseValue;
    file["settings"]["prePowerTime"] = "0" + setup["settings"]["prePowerTime"].get<std::string>();
    file["settings"]["loggingInterval"] = setup["settingWords"]["loggingInterval"];
    TempDir dir;
    const std::string path = dir / "same.json";
    writeFileText(path, file.dump());
    const ProgramResult applied = cli({"apply", path});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    expectNothingSent();

    const ProgramResult set = cli({"set", "loggingInterval=" + setup["settingWords"]["loggingInterval"].get<std::string>(),
                                   "callType=SMS"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    const json after = json::parse(set.out);
    EXPECT_EQ(after["settings"]["loggingInterval"], setup["settings"]["loggingInterval"]);
    EXPECT_EQ(after["settings"]["callType"], "1");
    EXPECT_EQ(after["settingWords"]["callType"], "SMS");
}

// In SMS mode nothing is sent either way: what must not happen is a pending
// setup carrying the text into the command file and the report.
TEST(SmsRefusals, NoPendingSetupIsWrittenForABadValue) {
    const SmsFolders sms;
    const std::string dirs = sms.writeDirectoryFile();
    const auto bytes = singleChannelRecord(0x20, 0);
    writeFileBytes(sms.recordPath, bytes);
    for (const auto& bad : badValues()) {
        if (bad.fileOnly) continue;
        SCOPED_TRACE(std::string(bad.name) + " " + bad.reason);
        const ProgramResult r =
            runProgram(LOGGERCONFIG_CLI_PATH, {"-F" + sms.recordPath, "-V" + dirs, "set",
                                               std::string(bad.name) + "=" + bad.text},
                       std::chrono::seconds(30), {ShortestLinkPauses});
        expectRefused(r, bad, 1);
    }
    EXPECT_TRUE(directoryNames(sms.delay).empty());
    EXPECT_TRUE(directoryNames(sms.receipt).empty());
    EXPECT_TRUE(directoryNames(sms.data).empty());
    EXPECT_EQ(readFileBytes(sms.recordPath), bytes);
}
