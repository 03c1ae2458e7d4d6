// A send whose link is cut after some commands were acknowledged: the front
// end ends at once, exits with the status of its own for a partial send and
// lists the values the logger acknowledged and those it did not. Reading the
// logger again afterwards shows exactly the acknowledged ones changed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "run_program.h"
#include "sim_process.h"

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int PartlySentStatus = 4;

std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

bool settingCommand(const std::string& c) {
    return c.rfind("C04", 0) == 0 && c.rfind("C0410", 0) != 0 && c.rfind("C041A", 0) != 0;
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

}  // namespace

TEST(BrokenSend, ACutLinkEndsTheSendAtOnceAndTheReportMatchesWhatTheLoggerHolds) {
    constexpr int AcknowledgedSets = 3;
    SimProcess::Options options;
    options.setupPath = sample("multi_3ch_all_blocks.ini");
    options.replyDelayMs = 0;
    options.faults = {"close-after-sets " + std::to_string(AcknowledgedSets)};
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    const std::string link = sim.linkPath();

    const std::vector<std::string> values = {"hostNumber=01632960001", "ch0.pulseDelay=7", "ch0.pulseValue=2.500",
                                             "ch1.pulseDelay=9",        "ch1.pulseValue=3.500", "ch2.locationText=Far End"};
    std::vector<std::string> args = {"-C" + link, "--timeout", "60", "--yes", "set"};
    args.insert(args.end(), values.begin(), values.end());
    auto run = std::async(std::launch::async,
                          [&] { return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90)); });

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
    EXPECT_LT(ended - *cutSeen, std::chrono::milliseconds(2300)) << r.err;
    EXPECT_EQ(r.exitCode, PartlySentStatus) << r.err;
    EXPECT_NE(r.err.find("the link to the logger is gone"), std::string::npos) << r.err;

    const auto acknowledged = reported(r.err, "  acknowledged:");
    const auto notAcknowledged = reported(r.err, "not acknowledged:");
    EXPECT_FALSE(acknowledged.empty()) << r.err;
    EXPECT_FALSE(notAcknowledged.empty()) << r.err;
    EXPECT_EQ(acknowledged.size() + notAcknowledged.size(), values.size()) << r.err;

    // The logger itself, read again, holds exactly the acknowledged values.
    ASSERT_TRUE(sim.control("reopen")) << sim.error();
    const ProgramResult after = runProgram(LOGGERCONFIG_CLI_PATH, {"-C" + link, "--timeout", "30", "read"},
                                           std::chrono::seconds(45));
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const json setup = json::parse(after.out);
    for (const auto& [name, text] : acknowledged) EXPECT_EQ(valueIn(setup, name), text) << name;
    for (const auto& [name, text] : notAcknowledged) EXPECT_NE(valueIn(setup, name), text) << name;
}
