// The headless front end dialling the simulated logger through its simulated
// modem (or meeting it on a fixed line): the full read against the same logger
// read over the infra-red head, a send checked frame by frame in the logger's
// log, the pre-call, the fixed-line form, a refused dial and the Time Out
// question, all through the real serial port and link thread. The logger's
// data frames carry different header bytes from test to test: the program
// must not depend on them. The waits of the dialogue (pre-call, redials,
// counters) are checked against a manual clock in the unit tests; here only
// what needs the real port. The modem's guard times and text pacing are
// shortened on both ends of the line, as the link's pauses are, except in the
// dialled read, which proves the real ones.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "run_program.h"
#include "sim_process.h"

using nlohmann::json;

namespace {

const std::string Zeros(46, '0');

std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

// The length of the modem's guard times and the link's pauses, the same on
// both ends of the line.
enum class Pauses { Short, Real };

std::unique_ptr<SimProcess> startSim(const std::string& setup, std::vector<std::string> extraArgs,
                                     std::vector<std::string> faults = {}, Pauses pauses = Pauses::Short) {
    SimProcess::Options options;
    options.setupPath = sample(setup);
    options.extraArgs = std::move(extraArgs);
    options.faults = std::move(faults);
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    options.guardTimeMs = pauses == Pauses::Short ? SimProcess::ShortGuardTimeMs : SimProcess::RealGuardTimeMs;
    return std::make_unique<SimProcess>(options);
}

std::vector<std::string> pauseSetting(Pauses pauses) {
    return pauses == Pauses::Short ? std::vector<std::string>{ShortLinkPauses} : std::vector<std::string>{};
}

ProgramResult cli(const SimProcess& sim, std::vector<std::string> args, int timeoutSeconds = 60,
                  Pauses pauses = Pauses::Short) {
    args.insert(args.begin(), {"--timeout", std::to_string(timeoutSeconds)});
    args.insert(args.begin(), "-C" + sim.linkPath());
    return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(timeoutSeconds + 30), pauseSetting(pauses));
}

// The setup without the raw images: the modem fills only the payload bytes of
// each line and the clock runs on, so the decoded values are what must agree.
json decodedOnly(json setup) {
    for (auto& record : setup["records"]) record.erase("image");
    return setup;
}

bool containsInOrder(const std::vector<std::string>& log, const std::vector<std::string>& wanted) {
    auto at = log.begin();
    for (const auto& line : wanted) {
        at = std::find(at, log.end(), line);
        if (at == log.end()) return false;
        ++at;
    }
    return true;
}

long countOf(const std::vector<std::string>& log, const std::string& line) {
    return std::count(log.begin(), log.end(), line);
}

TEST(ModemCli, DialledFullReadMatchesTheReadOverTheInfraRedHead) {
    const std::string setup = "controller_all_blocks.ini";
    auto infraRed = startSim(setup, {});
    ASSERT_TRUE(infraRed->running()) << infraRed->error();
    const auto overHead = cli(*infraRed, {"read"});
    ASSERT_EQ(overHead.exitCode, 0) << overHead.err;
    infraRed.reset();

    // A real modem's guard times: the escapes below are recognised only when
    // the program keeps a whole second of silence around "+++".
    auto modem = startSim(setup, {"--modem", "--frame-header", "00A5FF"}, {}, Pauses::Real);
    ASSERT_TRUE(modem->running()) << modem->error();
    const auto overModem = cli(*modem, {"-P5550123", "read"}, 60, Pauses::Real);
    ASSERT_EQ(overModem.exitCode, 0) << overModem.err;

    const json dialled = json::parse(overModem.out);
    EXPECT_EQ(dialled["controllerMode"], 1);
    EXPECT_EQ(dialled["records"].size(), 3u);
    // Every value, the last alarm profile slot and the hub records included.
    EXPECT_EQ(decodedOnly(dialled), decodedOnly(json::parse(overHead.out)));
    EXPECT_EQ(dialled["loggerWide"]["alarmProfiles"][9][1], 0);
    EXPECT_EQ(dialled["loggerWide"]["alarmProfiles"][9][3], 0x11);

    // The dialogue, the read in frames and the hang-up, as the logger saw them.
    ASSERT_TRUE(modem->waitForCommand("ATZHO", std::chrono::seconds(10)));
    const auto log = modem->commands();
    EXPECT_TRUE(containsInOrder(log, {
        "+++", "ATZH0", "ATX0E0S0=1", "ATDT5550123",
        "frame 0D430000" + Zeros + "B0",
        "frame 0D410000B2", "frame 0D410007AB",
        "frame 0D420000B1", "frame 0D001001" + Zeros + "E2",  // channel 1
        "frame 0D420000B1", "frame 0D001003" + Zeros + "E0",  // the controller
        "frame 0D420000B1", "frame 0D001000" + Zeros + "E3",  // back to channel 0
        "frame 0DC200D160", "frame 0DC50055D9", "frame 0DC30043ED", "frame 0DC300CF61", "frame 0DD5002AF4",
        "frame 0D420000B1", "frame 0D001000" + Zeros + "E3",
        "+++", "ATZHO",
    })) << ::testing::PrintToString(log);
}

// The first dial meets a busy line: the answer is named in the traffic, ends
// the wait at once, and the modem is reset and dials again.
TEST(ModemCli, SendAfterABusyLineGoesOutAsFramesAndIsReadBack) {
    auto sim = startSim("controller_all_blocks.ini", {"--modem"}, {"busy 1"});
    ASSERT_TRUE(sim->running()) << sim->error();
    const auto result = runProgram(
        LOGGERCONFIG_CLI_PATH, {"-C" + sim->linkPath(), "--timeout", "60", "-P5550123", "set", "ch1.locationText=North"},
        std::chrono::seconds(90), {"LOGGERCONFIG_TRACE=1", ShortLinkPauses});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json setup = json::parse(result.out);
    EXPECT_EQ(setup["records"][1]["locationText"], "North");
    ASSERT_TRUE(sim->waitForCommand("ATZHO", std::chrono::seconds(10)));
    EXPECT_NE(result.err.find("! BUSY\n"), std::string::npos) << result.err;

    const auto log = sim->commands();
    EXPECT_TRUE(containsInOrder(log, {"ATDT5550123", "+++", "ATZH0", "ATX0E0S0=1", "ATDT5550123",
                                      "frame 0D430000" + Zeros + "B0"}))
        << ::testing::PrintToString(log);
    const auto batch = std::find(log.begin(), log.end(), "frame 0D001C01" + Zeros + "D6");
    ASSERT_NE(batch, log.end()) << ::testing::PrintToString(log);
    EXPECT_EQ(*(batch - 1), "frame 0D420000B1");
    const std::vector<std::string> sent(batch, batch + 7);
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "frame 0D001C01" + Zeros + "D6",
                        "frame 0D001000" + Zeros + "E3",
                        "frame 0D001001" + Zeros + "E2",
                        // "C040A" "4e6f72746800": sub 4E, then "orth" and the end zero
                        "frame 0D000A4E6F727468" + Zeros.substr(8) + "DE",
                        // "C041003": 0D 00 10 03, 23 zero bytes, E0
                        "frame 0D001003" + Zeros + "E0",
                        "frame 0D001C00" + Zeros + "D7",
                        "frame 0D001000" + Zeros + "E3",
                    }));
    // The whole setup is read again after the send.
    EXPECT_EQ(*(batch + 7), "frame 0D430000" + Zeros + "B0");
}

TEST(ModemCli, PreCallGoesToTheModemAsAVoiceCallBeforeTheLoggerIsDialled) {
    auto sim = startSim("controller_mode1.ini", {"--modem"});
    ASSERT_TRUE(sim->running()) << sim->error();
    // The run ends by its own time limit in the pre-call's first 20 s wait.
    const auto result = cli(*sim, {"-P5550123*M0999", "read"}, 3);
    EXPECT_EQ(result.exitCode, 75) << "no answer: try later";
    EXPECT_FALSE(result.timedOut);
    const auto log = sim->commands();
    EXPECT_TRUE(containsInOrder(log, {"ATZH0", "ATX0E0S0=1", "ATDT0999;"})) << ::testing::PrintToString(log);
    EXPECT_EQ(countOf(log, "ATDT5550123"), 0);
}

TEST(ModemCli, FixedLineGreetsTheLoggerAndReads) {
    auto sim = startSim("controller_mode1.ini", {"--fixed-line", "--frame-header", "FFFFFF"});
    ASSERT_TRUE(sim->running()) << sim->error();
    const auto result = cli(*sim, {"-PF9600", "read"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(json::parse(result.out)["channelCount"], 2);
    const auto log = sim->commands();
    EXPECT_TRUE(containsInOrder(log, {"UUUU", "1", "frame 0D430000" + Zeros + "B0", "frame 0D410000B2"}))
        << ::testing::PrintToString(log);
    EXPECT_EQ(countOf(log, "ATDT"), 0);
}

TEST(ModemCli, TimeOutAnsweredNoEndsWithoutHangingUp) {
    auto sim = startSim("controller_mode1.ini", {"--modem"}, {"silent"});
    ASSERT_TRUE(sim->running()) << sim->error();
    const auto result = cli(*sim, {"-P5550123", "read"});
    EXPECT_EQ(result.exitCode, 6) << "answered No";
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.err.find("WARNING 302: Modem failed to respond."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("-> No"), std::string::npos);
    const auto log = sim->commands();
    EXPECT_EQ(countOf(log, "ATZH0"), 1);
    EXPECT_EQ(countOf(log, "ATZHO"), 0);
}

TEST(ModemCli, NumberWithModemCommandsIsRefused) {
    auto sim = startSim("controller_mode1.ini", {"--modem"});
    ASSERT_TRUE(sim->running()) << sim->error();
    const auto result = cli(*sim, {"-P555^MATS0=1", "read"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("telephone number"), std::string::npos) << result.err;
    EXPECT_TRUE(sim->commands().empty());
}

}  // namespace
