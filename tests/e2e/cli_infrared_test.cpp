// The headless front end against the simulated logger on a pseudo-terminal:
// full reads of each kind of logger, the optional blocks by firmware, and the
// faults of the line, all through the real serial port and link thread.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "run_program.h"
#include "sim_process.h"

using nlohmann::json;

namespace {

std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

class InfraRedCli : public ::testing::Test {
protected:
    // The head's real line speed unless a test reads many loggers.
    void startSim(const std::string& setup, std::vector<std::string> faults = {}, int baud = 19200) {
        SimProcess::Options options;
        options.setupPath = setup.empty() ? "" : sample(setup);
        options.faults = std::move(faults);
        options.replyDelayMs = 0;
        options.baud = baud;
        sim_ = std::make_unique<SimProcess>(options);
        ASSERT_TRUE(sim_->running()) << sim_->error();
    }

    ProgramResult cli(std::vector<std::string> args, int timeoutSeconds = 30) {
        args.insert(args.begin(), {"-C" + sim_->linkPath(), "--timeout", std::to_string(timeoutSeconds)});
        return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(timeoutSeconds + 15), {pauses_});
    }

    json readSetup() {
        const auto result = cli({"read"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.exitCode == 0 ? json::parse(result.out) : json::object();
    }

    std::unique_ptr<SimProcess> sim_;
    std::string pauses_ = ShortestLinkPauses;
};

const json* recordAt(const json& setup, int index) {
    for (const auto& r : setup["records"])
        if (r["index"] == index) return &r;
    return nullptr;
}

}  // namespace

TEST_F(InfraRedCli, FullReadOfEachKindOfLogger) {
    struct Case {
        const char* setup;
        int channels;
        int controllerMode;
        int firmware;
        int currentChannel;
        const char* id0;
        const char* location0;
    } cases[] = {
        {"single_channel.ini", 1, 0, 520, 0, "NW0001", "Mill Lane PRV"},
        {"multi_3ch_all_blocks.ini", 3, 0, 900, 0, "NW0010", "Riverside district meter"},
        {"multi_4ch.ini", 4, 0, 760, 2, "NW0020", "Four way junction"},
        {"controller_mode1.ini", 2, 1, 870, 0, "NW0030", "Hill Road PRV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        startSim(c.setup, {}, SimProcess::FastLineBaud);
        const json setup = readSetup();
        ASSERT_FALSE(setup.empty());
        EXPECT_EQ(setup["channelCount"], c.channels);
        EXPECT_EQ(setup["controllerMode"], c.controllerMode);
        EXPECT_EQ(setup["firmwareNumber"], c.firmware);
        EXPECT_EQ(setup["currentChannel"], c.currentChannel);
        const json* first = recordAt(setup, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ((*first)["loggerIdText"], c.id0);
        EXPECT_EQ((*first)["locationText"], c.location0);
        EXPECT_EQ((*first)["image"].size(), 41u);
        for (int i = 0; i < c.channels; ++i) EXPECT_NE(recordAt(setup, i), nullptr) << i;
        // A multi-channel logger has each other channel selected once and is
        // left on the one it was showing; a single-channel one is never switched.
        const auto commands = sim_->commands();
        const bool multi = c.channels > 1;
        for (int i = 0; i < c.channels; ++i) {
            const std::string select = "C04100" + std::to_string(i);
            EXPECT_EQ(std::count(commands.begin(), commands.end(), select), multi ? 1 : 0) << select;
        }
        if (multi) {
            const auto back = std::find(commands.begin(), commands.end(), "C04100" + std::to_string(c.currentChannel));
            for (int i = 0; i < c.channels; ++i)
                EXPECT_LE(std::find(commands.begin(), commands.end(), "C04100" + std::to_string(i)), back) << i;
        }
    }
}

TEST_F(InfraRedCli, ControllerRecordIsReadAndDecoded) {
    startSim("controller_mode1.ini");
    const json setup = readSetup();
    const json* controller = recordAt(setup, 3);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ((*controller)["locationText"], "Hill Road controller");
    EXPECT_EQ((*controller)["controllerTimeText"], "02:30");
    EXPECT_EQ((*controller)["profilePoints"][0], (json{600, 450}));
    EXPECT_EQ((*controller)["profilePoints"][1], (json{2200, 300}));
}

TEST_F(InfraRedCli, OptionalBlocksFollowTheFirmwareNumber) {
    struct Case {
        const char* setup;
        bool numbers, signal, counters, hub;
    } cases[] = {
        {"multi_fw852.ini", false, false, false, false},
        {"multi_fw853.ini", true, false, false, false},
        {"multi_fw860.ini", true, true, false, false},
        {"multi_fw867.ini", true, true, true, false},
        {"multi_fw870.ini", true, true, true, true},
        {"multi_fw950.ini", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        startSim(c.setup, {}, SimProcess::FastLineBaud);
        const json wide = readSetup()["loggerWide"];
        const std::string firmware = std::string(c.setup).substr(8, 3);
        EXPECT_EQ(wide["voiceNumber"], c.numbers ? "447700900" + firmware : "");
        EXPECT_EQ(!wide["signalRecord"].is_null(), c.signal);
        if (c.signal) {
            EXPECT_EQ(wide["signalRecord"][1], 7);
            EXPECT_EQ(wide["signalRecord"][99], 0x5d);
        }
        EXPECT_EQ(wide["messageCountB"], c.counters ? 2 : 0);
        EXPECT_EQ(wide["lastError"], c.counters ? 6 : 0);
        EXPECT_EQ(wide["hubRecords"][0], c.hub ? 'H' : 0);
        const auto commands = sim_->commands();
        auto asked = [&](const char* command) {
            return std::find(commands.begin(), commands.end(), command) != commands.end();
        };
        EXPECT_EQ(asked("C041A0213A003"), c.numbers);
        EXPECT_EQ(asked("C041A02080009"), c.signal);
        EXPECT_EQ(asked("C041A02065B01"), c.counters);
        EXPECT_EQ(asked("C041A02137F03"), c.hub);
        EXPECT_FALSE(asked("C041A02040028"));
    }
}

TEST_F(InfraRedCli, AllBlocksIncludingProfiles) {
    startSim("multi_3ch_all_blocks.ini");
    const json wide = readSetup()["loggerWide"];
    EXPECT_EQ(wide["voiceNumber"], "447700900123");
    EXPECT_EQ(wide["dataNumber"], "447700900456");
    EXPECT_EQ(wide["messageCountA"], 42);
    EXPECT_EQ(wide["messageCountB"], 7);
    EXPECT_EQ(wide["lastError"], 3);
    EXPECT_EQ(wide["hubRecords"][4], 1);
    EXPECT_EQ(wide["alarmProfiles"][0][3], 0x10);
    EXPECT_EQ(wide["alarmProfiles"][1][0], 0xff);
}

// One test per fault, so that they can run side by side. The read after a
// spoiled block starts after the link's pause between steps, which lets the
// rest of the spoiled block go by: a tenth of it is still long enough for
// that, a hundredth is not.
class SpoiledRead : public InfraRedCli, public ::testing::WithParamInterface<const char*> {
protected:
    SpoiledRead() { pauses_ = ShortLinkPauses; }
};

TEST_P(SpoiledRead, IsFollowedByAWholeNewRead) {
    startSim("multi_4ch.ini", {GetParam()});
    const json setup = readSetup();
    ASSERT_FALSE(setup.empty());
    EXPECT_EQ(setup["channelCount"], 4);
    for (int i = 0; i < 4; ++i) {
        const json* record = recordAt(setup, i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ((*record)["image"][1].get<std::string>().substr(4, 4), "4e57") << i;
    }
}

INSTANTIATE_TEST_SUITE_P(OneFault, SpoiledRead,
                         ::testing::Values("bad-checksum 1", "wrong-line-numbers 1", "stop-mid-block 1", "no-ack 1"));

TEST_F(InfraRedCli, FaultsThatNeverClearAreReportedNotHung) {
    // A tenth of the pauses: a hundredth only floods a line that never
    // answers rightly with requests, and the simulator takes longer to end.
    pauses_ = ShortLinkPauses;
    for (const char* fault : {"silent", "bad-checksum", "wrong-line-numbers", "stop-mid-block"}) {
        SCOPED_TRACE(fault);
        startSim("single_channel.ini", {fault});
        const auto result = cli({"read"}, 1);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 75) << "no answer: try later";
        EXPECT_NE(result.err.find("no logger answered within 1 s"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

// A logger that sends one byte every 1.5 s keeps every line read going (a
// line may wait 2 s for its next byte); the time limit the user gave, twice
// that, still holds, with at most a second to end.
TEST_F(InfraRedCli, TricklingLoggerIsStoppedByTheTimeLimit) {
    startSim("single_channel.ini", {"trickle"});
    constexpr int Limit = 4;
    const auto started = std::chrono::steady_clock::now();
    const auto result = cli({"read"}, Limit);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 75) << "no answer: try later";
    EXPECT_NE(result.err.find("no logger answered within " + std::to_string(Limit) + " s"), std::string::npos)
        << result.err;
    EXPECT_LT(took, std::chrono::seconds(Limit + 1));
}

TEST_F(InfraRedCli, DeviceThatDisappearsMidReadIsAnErrorNotACrash) {
    startSim("multi_3ch_all_blocks.ini", {"reply-delay-ms 40"});
    ProgramResult result;
    // The limit leaves well over a second for the read to reach channel 1.
    std::thread run([&] { result = cli({"read"}, 2); });
    EXPECT_TRUE(sim_->waitForCommand("C041001", std::chrono::seconds(10)));
    EXPECT_TRUE(sim_->control("close"));
    run.join();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 75) << result.err;
    EXPECT_NE(result.err.find("no logger answered"), std::string::npos) << result.err;
}

TEST(InfraRedCliStart, MissingPortIsErrorOneOhThree) {
    const auto result = runProgram(LOGGERCONFIG_CLI_PATH, {"-C/dev/no-such-port", "read"}, std::chrono::seconds(10));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("ERROR 103"), std::string::npos) << result.err;
}

TEST(InfraRedCliStart, UnknownSwitchOrPortIsErrorOneOhTwo) {
    // A port must be a number 1..9 or a device path, never quietly port 1.
    for (const char* argument : {"-X", "-CX", "-C12"}) {
        SCOPED_TRACE(argument);
        const auto result = runProgram(LOGGERCONFIG_CLI_PATH, {argument, "read"}, std::chrono::seconds(10));
        EXPECT_EQ(result.exitCode, 2);
        // One line: the message box's line break becomes a space.
        EXPECT_NE(result.err.find("ERROR 102: Command line arguments not known. Program will now close. Letter" +
                                  std::string(argument) + "\n"),
                  std::string::npos)
            << result.err;
    }
}

namespace {

// The commands the simulator received after the given one's last occurrence
// in the read (the read ends by selecting the channel the logger was showing).
std::vector<std::string> commandsAfterRead(const std::vector<std::string>& commands, int readSelects) {
    int seen = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].rfind("C04100", 0) == 0 && ++seen == readSelects)
            return std::vector<std::string>(commands.begin() + static_cast<long>(i) + 1, commands.end());
    }
    return {};
}

std::vector<std::string> withoutReads(std::vector<std::string> commands) {
    auto firstRead = std::find(commands.begin(), commands.end(), "I");
    commands.erase(firstRead, commands.end());
    return commands;
}

}  // namespace

TEST_F(InfraRedCli, SentSettingsReachTheLoggerByteForByteAndReadBack) {
    startSim("multi_4ch.ini");
    const auto result = cli({"set", "ch0.loggerIdText=AB12CD", "ch1.locationText=North main 12345678901"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The four channels of the read are selected first (three plus the one shown).
    const auto sent = withoutReads(commandsAfterRead(sim_->commands(), 4));
    const std::vector<std::string> expected = {
        "C041000", "C0402" "4142" "12CD" "00",
        "C041001", "C040A" "4e6f727468206d61696e2031", "C040B" "3233343536373839303100",
        "C041002", "C041003",
        "C041002",  // the logger is left on the channel it was showing
    };
    EXPECT_EQ(sent, expected);
    const json setup = json::parse(result.out);
    EXPECT_EQ((*recordAt(setup, 0))["loggerIdText"], "AB12CD");
    EXPECT_EQ((*recordAt(setup, 1))["locationText"], "North main 12345678901");
    EXPECT_EQ((*recordAt(setup, 2))["locationText"], "Four way junction");
}

TEST_F(InfraRedCli, RefusedValueIsNamedAndNothingIsSent) {
    startSim("single_channel.ini");
    const auto result = cli({"set", "ch0.loggerIdText=A$0001"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("value refused: ch0.loggerIdText=\"A$0001\""), std::string::npos) << result.err;
    for (const auto& c : sim_->commands()) EXPECT_EQ(c.rfind("C0402", 0), std::string::npos) << c;
}

TEST_F(InfraRedCli, DuplicateIdentityAnsweredNoSendsNothing) {
    startSim("multi_4ch.ini");
    const auto result = cli({"set", "ch1.loggerIdText=NW0020"});
    EXPECT_EQ(result.exitCode, 6) << "answered No";
    EXPECT_NE(result.err.find("WARNING 101"), std::string::npos) << result.err;
    EXPECT_TRUE(withoutReads(commandsAfterRead(sim_->commands(), 4)).empty());
}

TEST_F(InfraRedCli, UnacknowledgedCommandAnsweredYesIsSentAgain) {
    startSim("single_channel.ini");
    ProgramResult result;
    std::thread run([&] { result = cli({"--yes", "--retries", "1", "set", "ch0.loggerIdText=NW0777"}); });
    ASSERT_TRUE(sim_->waitForCommand("I", std::chrono::seconds(10)));
    ASSERT_TRUE(sim_->control("no-ack 1"));
    run.join();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("WARNING 201"), std::string::npos);
    const auto commands = sim_->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "C0402" "4e57" "0777" "00"), 2);
    EXPECT_EQ((*recordAt(json::parse(result.out), 0))["loggerIdText"], "NW0777");
}

TEST_F(InfraRedCli, UnacknowledgedCommandAnsweredNoStaysQueuedAndIsReported) {
    startSim("single_channel.ini");
    ProgramResult result;
    std::thread run([&] { result = cli({"set", "ch0.loggerIdText=NW0777", "prePowerTime=5"}); });
    ASSERT_TRUE(sim_->waitForCommand("I", std::chrono::seconds(10)));
    ASSERT_TRUE(sim_->control("no-ack 1"));
    run.join();
    EXPECT_EQ(result.exitCode, 6) << "answered No";
    EXPECT_NE(result.err.find("WARNING 201"), std::string::npos) << result.err;
    // Nothing was acknowledged: a failure, not a partial send. The command
    // that got no acknowledgement (the logger-wide one goes first) is named
    // as not confirmed, the one after it as not sent.
    EXPECT_NE(result.err.find("not confirmed:    prePowerTime=5"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("not sent:         ch0.loggerIdText=NW0777"), std::string::npos) << result.err;
    const auto commands = sim_->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "C0402" "4e57" "0777" "00"), 0);
}
