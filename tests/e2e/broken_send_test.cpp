// A send whose link is cut after some commands were acknowledged: the front
// end ends at once, exits with the status of its own for a partial send and
// lists the values the logger acknowledged and those it did not. Reading the
// logger again afterwards shows exactly the acknowledged ones changed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "run_program.h"
#include "sim_process.h"

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int PartlySentStatus = 4;
constexpr int InterruptedStatus = 130;

std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

// A setting command as the simulator logs it: text over the infra-red head,
// or a modem command frame ("frame 0D00" + operation).
bool settingCommand(const std::string& c) {
    static const std::string commandFrame = "frame 0D00";
    std::string operation;
    if (c.rfind("C04", 0) == 0) operation = c.substr(3, 2);
    else if (c.rfind(commandFrame, 0) == 0) operation = c.substr(commandFrame.size(), 2);
    return operation.size() == 2 && operation != "10" && operation != "1A";
}

// "NAME=VALUE" of each report line that starts with `mark`.
std::map<std::string, std::string> reported(const std::string& err, const std::string& mark) {
    std::map<std::string, std::string> values;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(mark);
        if (at == std::string::npos) continue;
        const std::string entry = line.substr(line.find_first_not_of(' ', at + mark.size()));
        values[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    }
    return values;
}

// A value of a read setup by its `set` name.
std::string valueIn(const json& setup, const std::string& name) {
    if (name.rfind("ch", 0) != 0) return setup["settings"].value(name, "");
    const int index = name[2] - '0';
    for (const auto& r : setup["records"])
        if (r["index"] == index) return r["settings"].value(name.substr(4), "");
    return "";
}

// A link to cut: the simulator's switches and the front end's for reaching it.
struct CutLink {
    const char* name;
    std::vector<std::string> simArgs;
    std::vector<std::string> cliArgs;
};

void PrintTo(const CutLink& cut, std::ostream* out) { *out << cut.name; }

class BrokenSend : public ::testing::TestWithParam<CutLink> {};

}  // namespace

// Cuts the link of a `set` after some setting commands were acknowledged and
// checks the report against the end, the exit status and a fresh read.
TEST_P(BrokenSend, ACutLinkEndsTheSendAtOnceAndTheReportMatchesWhatTheLoggerHolds) {
    const CutLink& cut = GetParam();
    constexpr int AcknowledgedSets = 3;
    SimProcess::Options options;
    options.setupPath = sample("multi_3ch_all_blocks.ini");
    options.extraArgs = cut.simArgs;
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    options.guardTimeMs = SimProcess::ShortGuardTimeMs;  // as the program's, shortened by ShortLinkPauses
    options.faults = {"close-after-sets " + std::to_string(AcknowledgedSets)};
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    const std::string link = sim.linkPath();

    const std::vector<std::string> values = {"hostNumber=01632960001", "ch0.pulseDelay=7", "ch0.pulseValue=2.500",
                                             "ch1.pulseDelay=9",        "ch1.pulseValue=3.500", "ch2.locationText=Far End"};
    std::vector<std::string> args = {"-C" + link};
    args.insert(args.end(), cut.cliArgs.begin(), cut.cliArgs.end());
    args.insert(args.end(), {"--timeout", "60", "--yes", "set"});
    args.insert(args.end(), values.begin(), values.end());
    auto run = std::async(std::launch::async,
                          [&] { return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90), {ShortLinkPauses}); });

    // The cut comes a grace of 300 ms after the last acknowledged setting command.
    std::optional<SteadyClock::time_point> cutSeen;
    while (!cutSeen && run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        const auto commands = sim.commands();
        if (std::count_if(commands.begin(), commands.end(), settingCommand) >= AcknowledgedSets)
            cutSeen = SteadyClock::now();
    }
    const ProgramResult r = run.get();
    const auto ended = SteadyClock::now();
    ASSERT_TRUE(cutSeen) << r.err;
    const auto endedAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(ended - *cutSeen).count();
    EXPECT_LT(endedAfterMs, 2300) << r.err;
    EXPECT_EQ(r.exitCode, PartlySentStatus) << r.err;
    EXPECT_NE(r.err.find("the link to the logger is gone"), std::string::npos) << r.err;

    // The command cut off with the line may have gone out: not confirmed,
    // which says nothing of what the logger holds.
    const auto acknowledged = reported(r.err, "  acknowledged:");
    const auto notSent = reported(r.err, "  not sent:");
    const auto notConfirmed = reported(r.err, "  not confirmed:");
    const auto halfWritten = reported(r.err, "  half-written:");
    EXPECT_FALSE(acknowledged.empty()) << r.err;
    EXPECT_FALSE(notSent.empty()) << r.err;
    EXPECT_LE(notConfirmed.size(), 1u) << r.err;
    EXPECT_EQ(acknowledged.size() + notSent.size() + notConfirmed.size() + halfWritten.size(), values.size()) << r.err;

    // The logger itself, read again, holds exactly the acknowledged values.
    ASSERT_TRUE(sim.control("reopen")) << sim.error();
    std::vector<std::string> readArgs = {"-C" + link};
    readArgs.insert(readArgs.end(), cut.cliArgs.begin(), cut.cliArgs.end());
    readArgs.insert(readArgs.end(), {"--timeout", "30", "read"});
    const ProgramResult after = runProgram(LOGGERCONFIG_CLI_PATH, readArgs, std::chrono::seconds(45), {ShortLinkPauses});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const json setup = json::parse(after.out);
    for (const auto& [name, text] : acknowledged) EXPECT_EQ(valueIn(setup, name), text) << name;
    for (const auto& [name, text] : notSent) EXPECT_NE(valueIn(setup, name), text) << name;
    for (const auto& [name, text] : halfWritten) EXPECT_NE(valueIn(setup, name), text) << name;
}

INSTANTIATE_TEST_SUITE_P(Links, BrokenSend,
                         ::testing::Values(CutLink{"InfraRedHead", {}, {}},
                                           CutLink{"Modem", {"--modem"}, {"-P5550123"}}),
                         [](const ::testing::TestParamInfo<CutLink>& info) { return std::string(info.param.name); });

namespace {

// A stop signal to send during a send: Ctrl-C's SIGINT or a service
// manager's SIGTERM, over either link.
struct StopDuringSend {
    const char* name;
    std::vector<std::string> simArgs;
    std::vector<std::string> cliArgs;
    int signal;
};

void PrintTo(const StopDuringSend& stop, std::ostream* out) { *out << stop.name; }

class StopSignal : public ::testing::TestWithParam<StopDuringSend> {};

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A stop signal in the middle of a `set` lets the command in flight finish,
// then ends with the interrupted status and the report of what the logger
// took; a fresh read shows exactly the values reported as acknowledged.
TEST_P(StopSignal, EndsTheSendAfterTheCommandInFlightAndReportsWhatTheLoggerHolds) {
    const StopDuringSend& stop = GetParam();
    SimProcess::Options options;
    options.setupPath = sample("multi_3ch_all_blocks.ini");
    options.extraArgs = stop.simArgs;
    // Slow answers leave time to stop the send half-way.
    options.replyDelayMs = 150;
    options.baud = SimProcess::FastLineBaud;
    options.guardTimeMs = SimProcess::ShortGuardTimeMs;
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    const std::string link = sim.linkPath();

    const std::vector<std::string> values = {"hostNumber=01632960001", "ch0.pulseDelay=7", "ch0.pulseValue=2.500",
                                             "ch1.pulseDelay=9",        "ch1.pulseValue=3.500", "ch2.locationText=Far End"};
    std::vector<std::string> args = {LOGGERCONFIG_CLI_PATH, "-C" + link};
    args.insert(args.end(), stop.cliArgs.begin(), stop.cliArgs.end());
    args.insert(args.end(), {"--timeout", "60", "--yes", "--no-register", "set"});
    args.insert(args.end(), values.begin(), values.end());
    const std::string errPath = ::testing::TempDir() + "stop-" + stop.name + "-" + std::to_string(::getpid()) + ".err";
    BackgroundProgram run(args, {ShortLinkPauses}, errPath);
    ASSERT_TRUE(run.started());

    const auto settingCount = [&sim] {
        const auto commands = sim.commands();
        return std::count_if(commands.begin(), commands.end(), settingCommand);
    };
    // The logger-wide values take the first few commands: the stop comes once
    // one of them is surely through.
    constexpr int SettingsBeforeStop = 4;
    const auto giveUp = SteadyClock::now() + std::chrono::seconds(60);
    while (settingCount() < SettingsBeforeStop && SteadyClock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(settingCount(), SettingsBeforeStop) << fileText(errPath);
    ASSERT_TRUE(run.signal(stop.signal));
    const auto status = run.waitFor(std::chrono::seconds(20));
    const std::string err = fileText(errPath);
    std::remove(errPath.c_str());
    ASSERT_TRUE(status) << err;
    EXPECT_EQ(*status, InterruptedStatus) << err;
    EXPECT_NE(err.find("the send was stopped"), std::string::npos) << err;

    const auto acknowledged = reported(err, "  acknowledged:");
    // A value sent in part or not at all is not what the logger holds; one
    // whose acknowledgement was cut off may be held or not.
    auto notHeld = reported(err, "  not sent:");
    notHeld.merge(reported(err, "  half-written:"));
    const auto notConfirmed = reported(err, "  not confirmed:");
    EXPECT_FALSE(acknowledged.empty()) << err;
    EXPECT_FALSE(notHeld.empty()) << err;
    EXPECT_EQ(acknowledged.size() + notHeld.size() + notConfirmed.size(), values.size()) << err;

    std::vector<std::string> readArgs = {"-C" + link};
    readArgs.insert(readArgs.end(), stop.cliArgs.begin(), stop.cliArgs.end());
    readArgs.insert(readArgs.end(), {"--timeout", "60", "--no-register", "read"});
    const ProgramResult after = runProgram(LOGGERCONFIG_CLI_PATH, readArgs, std::chrono::seconds(90), {ShortLinkPauses});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const json setup = json::parse(after.out);
    for (const auto& [name, text] : acknowledged) EXPECT_EQ(valueIn(setup, name), text) << name;
    for (const auto& [name, text] : notHeld) EXPECT_NE(valueIn(setup, name), text) << name;
}

INSTANTIATE_TEST_SUITE_P(Links, StopSignal,
                         ::testing::Values(StopDuringSend{"CtrlCOverTheInfraRedHead", {}, {}, SIGINT},
                                           StopDuringSend{"TermOverTheModem", {"--modem"}, {"-P5550123"}, SIGTERM}),
                         [](const ::testing::TestParamInfo<StopDuringSend>& info) {
                             return std::string(info.param.name);
                         });
