// Setup files end to end: values set on one simulated logger are read to a
// file, applied to a second logger of the same shape and read back, and a
// file of another shape is refused before anything reaches the logger.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "run_program.h"
#include "sim_process.h"

namespace {

std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

std::unique_ptr<SimProcess> startSim(const std::string& setup) {
    SimProcess::Options options;
    options.setupPath = sample(setup);
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    auto sim = std::make_unique<SimProcess>(options);
    EXPECT_TRUE(sim->running()) << sim->error();
    return sim;
}

ProgramResult cli(const SimProcess* sim, std::vector<std::string> args) {
    if (sim) args.insert(args.begin(), {"-C" + sim->linkPath(), "--timeout", "60", "--yes"});
    return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90), {ShortestLinkPauses});
}

class SetupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/setupfilesXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        for (const auto& f : files_) std::remove(f.c_str());
        rmdir(folder_.c_str());
    }

    // Reads the logger into a file of the test's folder.
    std::string readTo(const SimProcess& sim, const std::string& name) {
        const auto result = cli(&sim, {"read"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << result.out;
        files_.push_back(path);
        return path;
    }

    std::vector<std::string> diffLines(const std::string& a, const std::string& b, int expectedExit) {
        const auto result = cli(nullptr, {"diff", a, b});
        EXPECT_EQ(result.exitCode, expectedExit) << result.out << result.err;
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(result.out.substr(start, end - start));
        return lines;
    }

    std::string folder_;
    std::vector<std::string> files_;
};

// Commands that change a setup: everything but selecting a channel or a
// memory block for reading and asking for lines.
std::vector<std::string> settingCommands(const SimProcess& sim) {
    std::vector<std::string> sent;
    for (const auto& c : sim.commands())
        if (c != "I" && c.rfind("C0410", 0) != 0 && c.rfind("C041A", 0) != 0) sent.push_back(c);
    return sent;
}

struct Case {
    const char* setup;
    std::vector<std::string> settings;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.setup; }

class SetupFilesOfEachShape : public SetupFiles, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(SetupFilesOfEachShape, ASetupAppliedToALoggerOfTheSameShapeReadsBackTheSame) {
    const Case& c = GetParam();
    auto a = startSim(c.setup);
    auto b = startSim(c.setup);
    ASSERT_TRUE(a->running() && b->running());
    std::vector<std::string> set = {"set"};
    set.insert(set.end(), c.settings.begin(), c.settings.end());
    const auto setA = cli(a.get(), set);
    ASSERT_EQ(setA.exitCode, 0) << setA.err;
    const std::string fileA = readTo(*a, "a.json");
    const auto applied = cli(b.get(), {"apply", fileA});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    const std::string fileB = readTo(*b, "b.json");
    // Only what belongs to one logger stays as it was, and the run says so.
    for (const auto& line : diffLines(fileA, fileB, 1)) {
        const bool own = line.find(".locationText: ") != std::string::npos ||
                         line.find(".loggerIdText: ") != std::string::npos;
        EXPECT_TRUE(own) << line;
        const std::string name = line.substr(0, line.find(':'));
        EXPECT_NE(applied.err.find(name), std::string::npos) << name << " is not named as left out: " << applied.err;
    }
    const auto withIdentity = cli(b.get(), {"apply", fileA, "--with-identity"});
    EXPECT_EQ(withIdentity.exitCode, 0) << withIdentity.err;
    EXPECT_TRUE(diffLines(fileA, readTo(*b, "b2.json"), 0).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SetupFilesOfEachShape,
    ::testing::Values(
        Case{"multi_3ch_all_blocks.ini",
         {// the channels' configuration, alarms and profiles
          "ch1.pulseValue=2.5", "ch2.pulseValue=0.1", "ch0.displayOptions=33", "ch0.pulseAlarmMode=1",
          "ch0.pulseValueA=300", "ch0.pulseDelay=4", "ch1.pulseValueB=12", "ch0.pulseHighProfile3=77",
          "ch1.pulseLowProfile0=off",
          // the logger's own values
          "ch1.locationText=Other place", "ch2.loggerIdText=NW0099",
          // logger-wide: alarm number, call-in, intervals, start
          "alarmNumber=07700900111", "hostNumber=0123456789", "firstCallInTime=07:30", "trigger=1",
          "callInDays=0111110", "routingNumber=3", "loggingInterval=2", "startTime=07:45", "prePowerTime=5"}},
        Case{"controller_all_blocks.ini",
         // No controller options: they go out with the target, which no read gives,
         // so a file read back from a logger cannot carry them.
         {"ch0.pulseValue=10", "ch1.pulseAlarmMode=2",
          "ch3.controllerTimeText=03:20", "ch3.profileFlow2=12.5", "ch3.profilePressure2=4.5",
          "ch3.controllerDate0=01/04/27", "ch3.locationText=Another controller", "hostNumber=0987654321",
          "callType=1"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const std::string setup = info.param.setup;
        return setup.substr(0, setup.find('.'));
    });

TEST_F(SetupFiles, AFileOfAnotherShapeIsRefusedWithNothingSent) {
    auto a = startSim("multi_3ch_all_blocks.ini");
    const std::string fileA = readTo(*a, "a.json");
    for (const char* other : {"single_channel.ini", "multi_4ch.ini", "controller_mode1.ini"}) {
        SCOPED_TRACE(other);
        auto b = startSim(other);
        const auto result = cli(b.get(), {"apply", fileA});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("does not fit this logger; nothing was sent"), std::string::npos) << result.err;
        EXPECT_TRUE(settingCommands(*b).empty());
    }
}

TEST_F(SetupFiles, ABadFileIsRefusedBeforeTheLoggerIsReached) {
    auto b = startSim("single_channel.ini");
    const std::string path = folder_ + "/bad.json";
    files_.push_back(path);
    std::ofstream(path) << "{\"format\": 3}";
    const auto result = cli(b.get(), {"apply", path});
    EXPECT_EQ(result.exitCode, 1) << "refused input: the file";
    EXPECT_NE(result.err.find("format 3 is not format 1 to 2"), std::string::npos) << result.err;
    EXPECT_TRUE(b->commands().empty());
}
