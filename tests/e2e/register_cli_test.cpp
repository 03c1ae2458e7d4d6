// The fleet register end to end: two simulated loggers read, intended,
// changed, found out by compliance, put back by remediate and shown by
// history, on a real SQLite file and on a real PostgreSQL server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "fleet_register.h"
#include "run_program.h"
#include "sim_process.h"
#include "sms_test_support.h"
#include "test_registers.h"

namespace {

std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// "after A of B commands" of a broken send's report: A and B.
std::optional<std::pair<int, int>> reportedCounts(const std::string& report) {
    static const std::regex counts("after ([0-9]+) of ([0-9]+) commands");
    std::smatch match;
    if (!std::regex_search(report, match, counts)) return std::nullopt;
    return std::make_pair(std::stoi(match[1]), std::stoi(match[2]));
}

// A setting command as the logger receives it: not a channel selection ("10").
bool settingCommand(const std::string& c) { return c.rfind("C04", 0) == 0 && c.compare(3, 2, "10") != 0; }

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

class RegisterCli : public ::testing::TestWithParam<RegisterEngine> {
protected:
    void SetUp() override {
        store_ = TestRegister::make(GetParam());
        if (!store_->unavailable().empty()) GTEST_SKIP() << engineName(GetParam()) << ": " << store_->unavailable();
        char folder[] = "/tmp/registercliXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    // A single-channel logger going by `identity`.
    std::unique_ptr<SimProcess> startLogger(const std::string& identity) {
        std::ifstream in(sample("single_channel.ini"));
        std::stringstream text;
        text << in.rdbuf();
        std::string setup = text.str();
        const std::string line = "id = NW0001";
        setup.replace(setup.find(line), line.size(), "id = " + identity);
        const std::string path = folder_ + "/" + identity + ".ini";
        std::ofstream(path) << setup;
        SimProcess::Options options;
        options.setupPath = path;
        options.replyDelayMs = 0;
        options.baud = SimProcess::FastLineBaud;
        auto sim = std::make_unique<SimProcess>(options);
        EXPECT_TRUE(sim->running()) << sim->error();
        return sim;
    }

    ProgramResult cli(const SimProcess* sim, std::vector<std::string> args) {
        args.insert(args.begin(), {"--register", store_->uri()});
        if (sim) args.insert(args.begin(), {"-C" + sim->linkPath(), "--timeout", "60", "--yes"});
        return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90), {ShortestLinkPauses});
    }

    std::string readTo(const SimProcess& sim, const std::string& name) {
        const auto result = cli(&sim, {"read"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << result.out;
        return path;
    }

    void expectDone(const ProgramResult& result) { EXPECT_EQ(result.exitCode, 0) << result.out << result.err; }

    std::unique_ptr<TestRegister> store_;
    std::string folder_;
};

// An intended setup is held to the value table's forms as `apply` is: a
// value written another way is the value the logger holds (nothing differs),
// and a form no value takes is refused by name and nothing is stored.
TEST_P(RegisterCli, IntendTakesTheTablesFormsAndRefusesTheOthers) {
    using namespace std::string_literals;
    auto a = startLogger("NW0001");
    const std::string readPath = readTo(*a, "read.json");
    std::ifstream in(readPath);
    const nlohmann::json read = nlohmann::json::parse(in);
    const std::string pulseValue = read["records"][0]["settings"]["pulseValue"];
    const std::string intervalWords = read["settingWords"]["loggingInterval"];
    struct Case {
        const char* name;  // a logger-wide name, or one of record 0 with "ch0."
        std::string given;
        const char* reason;  // nullptr: taken as the value the logger holds
    } cases[] = {
        {"loggingInterval", intervalWords, nullptr},
        {"ch0.pulseValue", "00" + pulseValue, nullptr},
        {"ch0.pulseValue", "+" + pulseValue, "a \"+\" sign is not taken"},
        {"ch0.pulseValue", " " + pulseValue, "blanks are not taken"},
        {"ch0.pulseValue", "0x10", "hexadecimal is not taken"},
        {"ch0.pulseValue", "0x1p1", "hexadecimal is not taken"},
        {"ch0.pulseValue", pulseValue + "\0junk"s, "(\\x00) is a NUL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.given);
        nlohmann::json file = read;
        const std::string name = c.name;
        if (name.rfind("ch0.", 0) == 0) file["records"][0]["settings"][name.substr(4)] = c.given;
        else file["settings"][name] = c.given;
        const std::string path = folder_ + "/intended.json";
        std::ofstream(path) << file.dump(2);
        const auto intended = cli(nullptr, {"intend", "NW0001", path});
        if (c.reason) {
            EXPECT_EQ(intended.exitCode, 1) << intended.err;
            EXPECT_NE(intended.err.find("value refused: " + name), std::string::npos) << intended.err;
            EXPECT_NE(intended.err.find(c.reason), std::string::npos) << intended.err;
        } else {
            expectDone(intended);
        }
        // What is stored (the read itself, or the value written another way)
        // does not differ from the logger as read.
        const auto compliance = cli(nullptr, {"compliance"});
        EXPECT_EQ(compliance.exitCode, 0) << compliance.out << compliance.err;
        EXPECT_EQ(compliance.out, "");
        expectDone(cli(nullptr, {"intend", "NW0001", readPath}));
    }
}

TEST_P(RegisterCli, ComplianceFindsTheChangedValueAndRemediateTakesItBack) {
    auto a = startLogger("NW0001");
    auto b = startLogger("NW0002");
    ASSERT_TRUE(a->running() && b->running());
    const std::string fileA = readTo(*a, "a.json");
    const std::string fileB = readTo(*b, "b.json");
    expectDone(cli(nullptr, {"intend", "NW0001", fileA}));
    expectDone(cli(nullptr, {"intend", "--group", "standard", fileB}));
    expectDone(cli(nullptr, {"group", "standard", "NW0002"}));
    auto compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(compliance.exitCode, 0) << compliance.out << compliance.err;
    EXPECT_EQ(compliance.out, "");

    expectDone(cli(a.get(), {"set", "ch0.pulseValue=2.5"}));
    compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(compliance.exitCode, 1) << compliance.err;
    EXPECT_EQ(lines(compliance.out), std::vector<std::string>{"NW0001: ch0.pulseValue: 2.500 -> 1.000"});
    const auto json = nlohmann::json::parse(cli(nullptr, {"compliance", "--json"}).out);
    ASSERT_EQ(json["differing"].size(), 1u);
    EXPECT_EQ(json["differing"][0]["differences"],
              nlohmann::json::parse(R"([{"name":"ch0.pulseValue","read":"2.500","intended":"1.000"}])"));

    // Logger B is not the one to put back: nothing reaches it.
    const std::size_t commandsOfB = b->commands().size();
    const auto wrong = cli(b.get(), {"remediate", "NW0001"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("the logger reached is NW0002, not NW0001"), std::string::npos) << wrong.err;
    for (std::size_t i = commandsOfB; i < b->commands().size(); ++i)
        EXPECT_TRUE(b->commands()[i] == "I" || b->commands()[i].rfind("C0410", 0) == 0) << b->commands()[i];

    expectDone(cli(a.get(), {"remediate", "NW0001"}));
    compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(compliance.exitCode, 0) << compliance.out;
    EXPECT_EQ(compliance.out, "");

    const auto history = cli(nullptr, {"history", "NW0001"});
    expectDone(history);
    std::vector<std::string> kinds;
    std::vector<std::string> changes;
    for (const auto& line : lines(history.out)) {
        if (line.rfind('\t', 0) == 0) changes.push_back(line.substr(1));
        else kinds.push_back(line.substr(line.find('\t', line.find('\t') + 1) + 1, 4));
    }
    // read, set (read, send), remediate (read, send)
    EXPECT_EQ(kinds, (std::vector<std::string>{"read", "read", "send", "read", "send"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"(first version)", "ch0.pulseValue: 1.000 -> 2.500",
                                                 "ch0.pulseValue: 2.500 -> 1.000"}));
    const auto diff = cli(nullptr, {"history", "NW0001", "--diff", "1", "3"});
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_EQ(diff.out, "ch0.pulseValue: 1.000 -> 2.500\n");
    const auto shown = cli(nullptr, {"history", "NW0001", "--show", "3"});
    expectDone(shown);
    EXPECT_EQ(nlohmann::json::parse(shown.out)["records"][0]["settings"]["pulseValue"], "2.500");

    const auto loggers = cli(nullptr, {"history"});
    expectDone(loggers);
    ASSERT_EQ(lines(loggers.out).size(), 3u);
    EXPECT_EQ(lines(loggers.out)[1].rfind("NW0001\t", 0), 0u);
    EXPECT_NE(lines(loggers.out)[2].find("\tstandard"), std::string::npos) << loggers.out;
}

TEST_P(RegisterCli, TwoFrontEndsStoringAtOnceLoseNothing) {
    auto a = startLogger("NW0001");
    auto b = startLogger("NW0002");
    ASSERT_TRUE(a->running() && b->running());
    constexpr int Reads = 3;
    auto reader = [this](const SimProcess* sim, int& failures) {
        for (int i = 0; i < Reads; ++i) {
            const auto result = cli(sim, {"read"});
            failures += result.exitCode != 0 || !result.err.empty() ? 1 : 0;
            EXPECT_EQ(result.err, "");
        }
    };
    int failuresA = 0, failuresB = 0;
    std::thread first(reader, a.get(), std::ref(failuresA));
    std::thread second(reader, b.get(), std::ref(failuresB));
    first.join();
    second.join();
    EXPECT_EQ(failuresA + failuresB, 0);
    for (const char* id : {"NW0001", "NW0002"}) {
        const auto history = cli(nullptr, {"history", id});
        int versions = 0;
        for (const auto& line : lines(history.out)) versions += line.rfind('\t', 0) != 0 ? 1 : 0;
        EXPECT_EQ(versions, Reads) << id << "\n" << history.out;
    }
}

TEST_P(RegisterCli, SendThatChangesTheIdentityKeepsOneHistory) {
    auto a = startLogger("NW0001");
    ASSERT_TRUE(a->running());
    expectDone(cli(a.get(), {"set", "ch0.loggerIdText=NW00A1"}));
    const auto history = cli(nullptr, {"history", "NW00A1"});
    expectDone(history);
    EXPECT_NE(history.out.find("ch0.loggerIdText: NW0001 -> NW00A1"), std::string::npos) << history.out;
    EXPECT_EQ(cli(nullptr, {"history", "NW0001"}).exitCode, 1);
}

// In SMS mode remediate leaves a pending setup for the logger's next message:
// the command file carries the commands of exactly the values that differ from
// the intended setup, and until the logger has taken them compliance still
// lists them.
TEST_P(RegisterCli, RemediateInSmsModeLeavesExactlyTheDifferingValuesPending) {
    const SmsFolders folders;
    const std::string dirs = folders.writeDirectoryFile();
    writeFileBytes(folders.recordPath, singleChannelRecord(0x20, 0));
    const auto sms = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"-F" + folders.recordPath, "-V" + dirs, "--timeout", "60", "--yes"});
        return cli(nullptr, args);
    };

    const auto read = sms({"read"});
    expectDone(read);
    nlohmann::json intended = nlohmann::json::parse(read.out);
    ASSERT_EQ(intended["settings"]["loggingInterval"], "7") << read.out;
    ASSERT_EQ(intended["records"][0]["settings"]["pulseAlarmMode"], "0") << read.out;
    intended["settings"]["loggingInterval"] = "5";
    intended["records"][0]["settings"]["pulseAlarmMode"] = "1";
    // The logger's own values are never part of an intended setup.
    intended["records"][0]["settings"]["locationText"] = "Somewhere else";
    const std::string intendedPath = folder_ + "/intended.json";
    std::ofstream(intendedPath) << intended.dump(2);
    expectDone(cli(nullptr, {"intend", "NW0001", intendedPath}));
    // The register keeps no interval table beside a difference: intervals stay codes.
    const std::vector<std::string> differing{"NW0001: ch0.pulseAlarmMode: Off -> On", "NW0001: loggingInterval: 7 -> 5"};
    auto compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(compliance.exitCode, 1) << compliance.err;
    EXPECT_EQ(lines(compliance.out), differing);

    expectDone(sms({"remediate", "NW0001"}));
    const auto bytes = readFileBytes(folders.recordPath);
    ASSERT_EQ(bytes.size(), 380u);
    ASSERT_EQ(bytes[162], 0x01) << "the record is marked as having a pending setup";
    const std::string name = [&] {
        char text[16];
        std::snprintf(text, sizeof text, "%05u", unsigned(bytes[163] | (bytes[164] << 8)));
        return std::string(text);
    }();
    const std::string command = readFileText(folders.delay + "/" + name + ".cmd");
    const std::string head = "0\r\n+" + Telephone + "\r\n";
    ASSERT_EQ(command.rfind(head, 0), 0u) << command;
    const std::string body = command.substr(head.size());
    // "30", the number, the count, then one 26-character command each: the
    // logging interval, then the channel's alarms switched on (after the
    // selection of its channel, "10").
    const std::size_t count = std::stoul(body.substr(6, 2));
    std::vector<std::string> operations;
    for (std::size_t i = 0; i < count; ++i)
        if (const std::string op = body.substr(8 + i * 26, 2); op != "10") operations.push_back(op);
    EXPECT_EQ(operations, (std::vector<std::string>{"06", "0E"})) << body;
    const std::string report = readFileText(folders.receipt + "/" + name + ".snd");
    EXPECT_NE(report.find("\nLogging \r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nAlarm Limits \r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("\nLocation\r\n"), std::string::npos) << report;

    compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(lines(compliance.out), differing) << "a pending setup is not yet what the logger holds";
    const auto history = cli(nullptr, {"history", "NW0001"});
    expectDone(history);
    std::vector<std::string> kinds;
    for (const auto& line : lines(history.out))
        if (line.rfind('\t', 0) != 0) kinds.push_back(tabFields(line).at(2));
    // The load before each run, then the pending setup remediate left.
    EXPECT_EQ(kinds, (std::vector<std::string>{"read", "read", "pending"})) << history.out;
}

// A send the link cuts is kept as the user was told: the commands the link
// sent, the selection it adds to put the logger back on its record included,
// and those the logger acknowledged, which it received in that order.
TEST_P(RegisterCli, ASendTheLinkCutIsKeptWithTheCountsOfItsReport) {
    constexpr int AcknowledgedSets = 2;  // the host number's pair
    SimProcess::Options options;
    options.setupPath = sample("multi_3ch_all_blocks.ini");
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    options.faults = {"close-after-sets " + std::to_string(AcknowledgedSets)};
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    const auto result = cli(&sim, {"set", "hostNumber=01632960001", "ch0.pulseDelay=7"});
    EXPECT_EQ(result.exitCode, 4) << result.err;
    const auto counts = reportedCounts(result.err);
    ASSERT_TRUE(counts) << result.err;

    auto fleet = FleetRegister::open(store_->address());
    ASSERT_EQ(fleet->versions("NW0010").size(), 2u);
    const auto sent = fleet->version("NW0010", 2);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->summary.kind, VersionKind::Send);
    EXPECT_FALSE(sent->summary.readBack);
    EXPECT_EQ(sent->summary.commandsAcknowledged, counts->first) << result.err;
    EXPECT_EQ(sent->summary.commandsSent, counts->second) << result.err;
    ASSERT_EQ(sent->commands.size(), std::size_t(sent->summary.commandsSent));
    ASSERT_LE(sent->summary.commandsAcknowledged, sent->summary.commandsSent);

    const std::vector<std::string> acknowledged(sent->commands.begin(),
                                                sent->commands.begin() + sent->summary.commandsAcknowledged);
    EXPECT_EQ(std::count_if(acknowledged.begin(), acknowledged.end(), settingCommand), AcknowledgedSets);
    const auto received = sim.commands();
    EXPECT_NE(std::search(received.begin(), received.end(), acknowledged.begin(), acknowledged.end()), received.end());

    const auto history = cli(nullptr, {"history", "NW0010"});
    expectDone(history);
    const std::string told = "\t" + std::to_string(counts->first) + " of " + std::to_string(counts->second) +
                             " commands acknowledged, not read back";
    EXPECT_NE(history.out.find(told), std::string::npos) << history.out;
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterCli, ::testing::Values(RegisterEngine::Sqlite, RegisterEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// A register that cannot be used is told in one line; the read goes on.
TEST(RegisterFaultCli, ReadGoesOnWithOneLineNamingTheRegister) {
    char folder[] = "/tmp/registerfaultcliXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string corrupt = std::string(folder) + "/register.sqlite";
    std::ofstream(corrupt) << std::string(8192, 'x');
    const std::string absent = std::string("postgresql://fleet:s3cret@/fleet?host=") + folder + "&connect_timeout=2";
    SimProcess::Options options;
    options.setupPath = sample("single_channel.ini");
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    const std::vector<std::vector<std::string>> registers = {
        {"--register", corrupt}, {"--register", absent, "--accept-inline-password"}};
    for (const auto& given : registers) {
        SCOPED_TRACE(given[1]);
        std::vector<std::string> args{"-C" + sim.linkPath(), "--timeout", "60"};
        args.insert(args.end(), given.begin(), given.end());
        args.push_back("read");
        const auto result = runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90), {ShortestLinkPauses});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(nlohmann::json::parse(result.out)["format"], 2);
        ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("loggerconfig-cli: register ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.find("s3cret"), std::string::npos) << result.err;
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

}  // namespace
