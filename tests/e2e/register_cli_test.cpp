// The fleet register end to end: two simulated loggers read, intended,
// changed, found out by compliance, put back by remediate and shown by
// history, on a real SQLite file and on a real PostgreSQL server.
#include <gtest/gtest.h>

#include <soci/soci.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// Sample setups are found under the LOGGER_SAMPLES_DIR directory fixed at build time.
std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

// Splits on '\n' only, so a "\r" before it stays at the end of the line (the CSV rows below rely
// on this), and a final newline adds no empty line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// "after A of B commands" of a broken send's report: A and B.
std::optional<std::pair<int, int>> reportedCounts(const std::string& report) {
    // Built once and searched anywhere in the report: "... after 3 of 5 commands ..." gives the
    // pair (3, 5); a report without the phrase gives no value.
    static const std::regex counts("after ([0-9]+) of ([0-9]+) commands");
    std::smatch match;
    if (!std::regex_search(report, match, counts)) return std::nullopt;
    return std::make_pair(std::stoi(match[1]), std::stoi(match[2]));
}

// A setting command as the logger receives it: not a channel selection ("10").
bool settingCommand(const std::string& c) { return c.rfind("C04", 0) == 0 && c.compare(3, 2, "10") != 0; }

// Empty fields between two tabs are kept, so a line that starts with a tab has an empty first
// field; a field after a final tab is dropped, so "a\t" gives only "a".
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// Each test runs once per engine named in INSTANTIATE_TEST_SUITE_P below, on a register made fresh
// for it.
class RegisterCli : public ::testing::TestWithParam<RegisterEngine> {
protected:
    void SetUp() override {
        store_ = TestRegister::make(GetParam());
        // An engine that cannot be reached, such as a PostgreSQL server that is not running, skips
        // the test instead of failing it.
        if (!store_->unavailable().empty()) GTEST_SKIP() << engineName(GetParam()) << ": " << store_->unavailable();
        // mkdtemp fills in the XXXXXX in place, which is why the template is a writable array and
        // not a literal.
        char folder[] = "/tmp/registercliXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        // SetUp can skip before folder_ is set, so an empty folder_ means there is nothing to
        // remove.
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    // A single-channel logger going by `identity`.
    std::unique_ptr<SimProcess> startLogger(const std::string& identity) {
        // The sample must hold the line "id = NW0001"; for the identity NW0001 the text stays the
        // same.
        std::ifstream in(sample("single_channel.ini"));
        std::stringstream text;
        text << in.rdbuf();
        std::string setup = text.str();
        const std::string line = "id = NW0001";
        setup.replace(setup.find(line), line.size(), "id = " + identity);
        const std::string path = folder_ + "/" + identity + ".ini";
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before the simulator reads it.
        std::ofstream(path) << setup;
        SimProcess::Options options;
        options.setupPath = path;
        options.replyDelayMs = 0;
        options.baud = SimProcess::FastLineBaud;
        auto sim = std::make_unique<SimProcess>(options);
        // An EXPECT and not an ASSERT, because an ASSERT cannot be used in a function that returns
        // a value; the tests check running() themselves.
        EXPECT_TRUE(sim->running()) << sim->error();
        return sim;
    }

    // The register options go in front first, and the link options are then put in front of them,
    // so the order is -C link, --timeout 60, --yes, --register, --create-register, then the
    // command; without a simulator only the register options are added.
    ProgramResult cli(const SimProcess* sim, std::vector<std::string> args) {
        args.insert(args.begin(), {"--register", store_->uri(), "--create-register"});
        if (sim) args.insert(args.begin(), {"-C" + sim->linkPath(), "--timeout", "60", "--yes"});
        return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90), {ShortestLinkPauses});
    }

    // A read must finish with status 0 and an empty stderr; its JSON is saved for later intend and
    // apply calls, and the path is returned.
    std::string readTo(const SimProcess& sim, const std::string& name) {
        const auto result = cli(&sim, {"read"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << result.out;
        return path;
    }

    // Both streams are printed on failure, because the register commands report on stdout as well
    // as stderr.
    void expectDone(const ProgramResult& result) { EXPECT_EQ(result.exitCode, 0) << result.out << result.err; }

    // Made for the engine under test in SetUp; it gives the URI passed to the program and the
    // address used to open the register directly.
    std::unique_ptr<TestRegister> store_;
    std::string folder_;
};

// An intended setup is held to the value table's forms as `apply` is: a
// value written another way is the value the logger holds (nothing differs),
// and a form no value takes is refused by name and nothing is stored.
TEST_P(RegisterCli, IntendTakesTheTablesFormsAndRefusesTheOthers) {
    using namespace std::string_literals;
    // Reading the logger also records its first version in the register, which the compliance runs
    // below compare against.
    auto a = startLogger("NW0001");
    const std::string readPath = readTo(*a, "read.json");
    std::ifstream in(readPath);
    const nlohmann::json read = nlohmann::json::parse(in);
    const std::string pulseValue = read["records"][0]["settings"]["pulseValue"];
    const std::string intervalWords = read["settingWords"]["loggingInterval"];
    // A null reason means the given text must be stored as the value the logger holds; any other
    // reason must be part of the refusal.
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
    // Each case replaces one value in a copy of the read, tries to intend it, then checks
    // compliance and puts the read back, so every case starts from the same intended setup.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.given);
        nlohmann::json file = read;
        const std::string name = c.name;
        // "ch0.pulseValue" becomes the "pulseValue" setting of record 0; a name without the prefix
        // is set in the logger-wide settings.
        if (name.rfind("ch0.", 0) == 0) file["records"][0]["settings"][name.substr(4)] = c.given;
        else file["settings"][name] = c.given;
        const std::string path = folder_ + "/intended.json";
        std::ofstream(path) << file.dump(2);
        // No simulator is given: intend only touches the register.
        const auto intended = cli(nullptr, {"intend", "NW0001", path});
        if (c.reason) {
            EXPECT_EQ(intended.exitCode, 1) << intended.err;
            // The refusal must name the setting as given, prefix included, so "value refused:
            // ch0.pulseValue" is expected for the channel cases.
            EXPECT_NE(intended.err.find("value refused: " + name), std::string::npos) << intended.err;
            EXPECT_NE(intended.err.find(c.reason), std::string::npos) << intended.err;
        } else {
            expectDone(intended);
        }
        // What is stored (the read itself, or the value written another way)
        // does not differ from the logger as read.
        const auto compliance = cli(nullptr, {"compliance"});
        // A refused intend must have left the previous intended setup, and an accepted one must
        // equal the read, so in both cases the test expects status 0 and no output.
        EXPECT_EQ(compliance.exitCode, 0) << compliance.out << compliance.err;
        EXPECT_EQ(compliance.out, "");
        // Restoring the read as the intended setup keeps any case from carrying over into the next
        // one.
        expectDone(cli(nullptr, {"intend", "NW0001", readPath}));
    }
}

TEST_P(RegisterCli, ComplianceFindsTheChangedValueAndRemediateTakesItBack) {
    auto a = startLogger("NW0001");
    auto b = startLogger("NW0002");
    ASSERT_TRUE(a->running() && b->running());
    const std::string fileA = readTo(*a, "a.json");
    const std::string fileB = readTo(*b, "b.json");
    // A intends its own read directly; B gets its intended setup only through the group
    // "standard".
    expectDone(cli(nullptr, {"intend", "NW0001", fileA}));
    expectDone(cli(nullptr, {"intend", "--group", "standard", fileB}));
    // Putting NW0002 into "standard" is what gives it an intended setup, so the summary can count
    // both loggers as matching.
    expectDone(cli(nullptr, {"group", "standard", "NW0002"}));
    auto compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(compliance.exitCode, 0) << compliance.out << compliance.err;
    EXPECT_EQ(compliance.out, "2 loggers: 2 match, 0 differ, 0 have no intended setup\n");

    // After this set the logger holds 2.5 while the intended setup still holds 1.000, as the lines
    // below show.
    expectDone(cli(a.get(), {"set", "ch0.pulseValue=2.5"}));
    compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(compliance.exitCode, 1) << compliance.err;
    // A compliance line gives the value read first and the intended one second: 2.500 read, 1.000
    // intended.
    EXPECT_EQ(lines(compliance.out), (std::vector<std::string>{"NW0001: ch0.pulseValue: 2.500 -> 1.000",
                                                               "2 loggers: 1 match, 1 differ, 0 have no intended setup"}));
    // The JSON report holds the same difference with its parts named.
    const auto json = nlohmann::json::parse(cli(nullptr, {"compliance", "--json"}).out);
    ASSERT_EQ(json["differing"].size(), 1u);
    EXPECT_EQ(json["differing"][0]["differences"],
              nlohmann::json::parse(R"([{"name":"ch0.pulseValue","read":"2.500","intended":"1.000"}])"));

    // Logger B is not the one to put back: nothing reaches it.
    const std::size_t commandsOfB = b->commands().size();
    // B is reached but NW0001 is asked for; the identity check refuses before any setting goes
    // out.
    const auto wrong = cli(b.get(), {"remediate", "NW0001"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("the logger reached is NW0002, not NW0001"), std::string::npos) << wrong.err;
    // Only commands received after the snapshot count: each must be an identity read "I" or a
    // channel selection starting "C0410".
    for (std::size_t i = commandsOfB; i < b->commands().size(); ++i)
        EXPECT_TRUE(b->commands()[i] == "I" || b->commands()[i].rfind("C0410", 0) == 0) << b->commands()[i];

    // Remediate through A sends the intended values back, so the next compliance run matches
    // again.
    expectDone(cli(a.get(), {"remediate", "NW0001"}));
    compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(compliance.exitCode, 0) << compliance.out;
    EXPECT_EQ(compliance.out, "2 loggers: 2 match, 0 differ, 0 have no intended setup\n");

    const auto history = cli(nullptr, {"history", "NW0001"});
    expectDone(history);
    std::vector<std::string> kinds;
    std::vector<std::string> changes;
    std::vector<std::string> sightings;
    // A header line has the version's kind in its third tab field; a tab-led line starting "(read
    // again" is a sighting, and any other tab-led line is a change of the version above it.
    for (const auto& line : lines(history.out)) {
        if (line.rfind("\t(read again", 0) == 0) sightings.push_back(line);
        else if (line.rfind('\t', 0) == 0) changes.push_back(line.substr(1));
        else kinds.push_back(tabFields(line).at(2));
    }
    // read; set: a read holding the first version (a sighting of it), the
    // send; remediate: a read holding what the send left, the send.
    EXPECT_EQ(kinds, (std::vector<std::string>{"read", "send", "send"})) << history.out;
    // Change lines run from the old value to the new one, the reverse of the read-then-intended
    // order of compliance.
    EXPECT_EQ(changes, (std::vector<std::string>{"(first version)", "ch0.pulseValue: 1.000 -> 2.500",
                                                 "ch0.pulseValue: 2.500 -> 1.000"}));
    // One sighting for each command that read the logger again before sending without a change.
    EXPECT_EQ(sightings.size(), 2u) << history.out;
    // Comparing versions 1 and 2 prints their one difference, and the test expects status 1 with
    // it, as compliance gives when something differs.
    const auto diff = cli(nullptr, {"history", "NW0001", "--diff", "1", "2"});
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_EQ(diff.out, "ch0.pulseValue: 1.000 -> 2.500\n");
    // --show prints a stored version as a setup file, here the one holding 2.500.
    const auto shown = cli(nullptr, {"history", "NW0001", "--show", "2"});
    expectDone(shown);
    EXPECT_EQ(nlohmann::json::parse(shown.out)["records"][0]["settings"]["pulseValue"], "2.500");

    // Without an identity, history lists the loggers: a first line, then NW0001, then NW0002 with
    // its group "standard".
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
    // failures is taken by reference; std::thread copies its arguments, hence the std::ref calls
    // below.
    auto reader = [this](const SimProcess* sim, int& failures) {
        for (int i = 0; i < Reads; ++i) {
            const auto result = cli(sim, {"read"});
            // Any nonzero status or any text on stderr counts as a failure of that read.
            failures += result.exitCode != 0 || !result.err.empty() ? 1 : 0;
            EXPECT_EQ(result.err, "");
        }
    };
    int failuresA = 0, failuresB = 0;
    // The two threads write to the same register at the same time, each through its own program
    // runs.
    std::thread first(reader, a.get(), std::ref(failuresA));
    std::thread second(reader, b.get(), std::ref(failuresB));
    first.join();
    second.join();
    EXPECT_EQ(failuresA + failuresB, 0);
    // Each logger holds what it held at its first read: one version, read again twice.
    for (const char* id : {"NW0001", "NW0002"}) {
        const auto history = cli(nullptr, {"history", id, "--json"});
        const auto versions = nlohmann::json::parse(history.out);
        ASSERT_EQ(versions.size(), 1u) << id << "\n" << history.out;
        EXPECT_EQ(versions[0]["sightings"], Reads - 1) << id << "\n" << history.out;
    }
}

TEST_P(RegisterCli, SendThatChangesTheIdentityKeepsOneHistory) {
    auto a = startLogger("NW0001");
    ASSERT_TRUE(a->running());
    // Changing the identity text in the send itself must move the history to the new identity and
    // not start a second one.
    expectDone(cli(a.get(), {"set", "ch0.loggerIdText=NW00A1"}));
    const auto history = cli(nullptr, {"history", "NW00A1"});
    expectDone(history);
    EXPECT_NE(history.out.find("ch0.loggerIdText: NW0001 -> NW00A1"), std::string::npos) << history.out;
    // The old identity no longer names any logger in the register, so history under it fails with
    // status 1.
    EXPECT_EQ(cli(nullptr, {"history", "NW0001"}).exitCode, 1);
}

// In SMS mode remediate leaves a pending setup for the logger's next message:
// the command file carries the commands of exactly the values that differ from
// the intended setup, and until the logger has taken them compliance still
// lists them.
TEST_P(RegisterCli, RemediateInSmsModeLeavesExactlyTheDifferingValuesPending) {
    // No simulator here: the record file and the SMS folders stand in for a logger reached by
    // message.
    const SmsFolders folders;
    const std::string dirs = folders.writeDirectoryFile();
    writeFileBytes(folders.recordPath, singleChannelRecord(0x20, 0));
    // Every SMS run is given the record file, the directory file and the link options before cli
    // adds the register.
    const auto sms = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"-F" + folders.recordPath, "-V" + dirs, "--timeout", "60", "--yes"});
        return cli(nullptr, args);
    };

    const auto read = sms({"read"});
    expectDone(read);
    nlohmann::json intended = nlohmann::json::parse(read.out);
    // These values set out the starting point; the later differences are computed from them.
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
    const std::string summary = "1 logger: 0 match, 1 differ, 0 have no intended setup";
    EXPECT_EQ(lines(compliance.out), (std::vector<std::string>{differing[0], differing[1], summary}));

    // Remediate cannot reach the logger in SMS mode, so it leaves a pending setup for the logger's
    // next message.
    expectDone(sms({"remediate", "NW0001"}));
    const auto bytes = readFileBytes(folders.recordPath);
    ASSERT_EQ(bytes.size(), 380u);
    ASSERT_EQ(bytes[162], 0x01) << "the record is marked as having a pending setup";
    // The pending number sits at bytes 163 and 164, low byte first, and is zero-padded to five
    // digits as the file name.
    const std::string name = [&] {
        char text[16];
        std::snprintf(text, sizeof text, "%05u", unsigned(bytes[163] | (bytes[164] << 8)));
        return std::string(text);
    }();
    const std::string command = readFileText(folders.delay + "/" + name + ".cmd");
    // The command file starts with "0\r\n+", the telephone and "\r\n"; the rest is parsed as the
    // body.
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
    // The report gets one section per value sent; "Location" must be missing because the location
    // text was not sent.
    const std::string report = readFileText(folders.receipt + "/" + name + ".snd");
    EXPECT_NE(report.find("\nLogging \r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nAlarm Limits \r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("\nLocation\r\n"), std::string::npos) << report;

    // The logger has not yet taken the pending setup, so its last read still differs in the same
    // two values.
    compliance = cli(nullptr, {"compliance"});
    EXPECT_EQ(lines(compliance.out), (std::vector<std::string>{differing[0], differing[1], summary}))
        << "a pending setup is not yet what the logger holds";
    // Only header lines are kept here, those not starting with a tab, each giving its kind in the
    // third field.
    const auto history = cli(nullptr, {"history", "NW0001"});
    expectDone(history);
    std::vector<std::string> kinds;
    for (const auto& line : lines(history.out))
        if (line.rfind('\t', 0) != 0) kinds.push_back(tabFields(line).at(2));
    // The load before the first run (the one before remediate held the same
    // and is a sighting of it), then the pending setup remediate left.
    EXPECT_EQ(kinds, (std::vector<std::string>{"read", "pending"})) << history.out;
}

// A send the link cuts is kept as the user was told: the commands the link
// sent, the selection it adds to put the logger back on its record included,
// and those the logger acknowledged, which it received in that order.
TEST_P(RegisterCli, ASendTheLinkCutIsKeptWithTheCountsOfItsReport) {
    // The fault closes the link once two setting commands have been acknowledged, in the middle of
    // the send.
    constexpr int AcknowledgedSets = 2;  // the host number's pair
    SimProcess::Options options;
    options.setupPath = sample("multi_3ch_all_blocks.ini");
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    options.faults = {"close-after-sets " + std::to_string(AcknowledgedSets)};
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    // Status 4 is what the test expects for a send the link cut off, with the counts in its
    // stderr.
    const auto result = cli(&sim, {"set", "hostNumber=01632960001", "ch0.pulseDelay=7"});
    EXPECT_EQ(result.exitCode, 4) << result.err;
    const auto counts = reportedCounts(result.err);
    ASSERT_TRUE(counts) << result.err;

    // The register is opened directly to check what was stored against what the report told the
    // user.
    auto fleet = FleetRegister::open(store_->address());
    // NW0010 has two versions, the second being the cut send, which was not read back.
    ASSERT_EQ(fleet->versions("NW0010").size(), 2u);
    const auto sent = fleet->version("NW0010", 2);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->summary.kind, VersionKind::Send);
    EXPECT_FALSE(sent->summary.readBack);
    EXPECT_EQ(sent->summary.commandsAcknowledged, counts->first) << result.err;
    EXPECT_EQ(sent->summary.commandsSent, counts->second) << result.err;
    // Every sent command is stored, so their number must equal the count of sent commands in the
    // report.
    ASSERT_EQ(sent->commands.size(), std::size_t(sent->summary.commandsSent));
    ASSERT_LE(sent->summary.commandsAcknowledged, sent->summary.commandsSent);

    // The acknowledged commands are the first ones stored, in the order they were sent.
    const std::vector<std::string> acknowledged(sent->commands.begin(),
                                                sent->commands.begin() + sent->summary.commandsAcknowledged);
    // Exactly the two acknowledged setting commands must be among them; channel selections do not
    // count.
    EXPECT_EQ(std::count_if(acknowledged.begin(), acknowledged.end(), settingCommand), AcknowledgedSets);
    const auto received = sim.commands();
    // std::search asks for them as one unbroken run in what the simulator received, so both their
    // order and their adjacency are checked.
    EXPECT_NE(std::search(received.begin(), received.end(), acknowledged.begin(), acknowledged.end()), received.end());

    const auto history = cli(nullptr, {"history", "NW0010"});
    expectDone(history);
    // History must repeat the report's counts: "3 of 5 commands acknowledged, not read back" for a
    // report of 3 and 5.
    const std::string told = "\t" + std::to_string(counts->first) + " of " + std::to_string(counts->second) +
                             " commands acknowledged, not read back";
    EXPECT_NE(history.out.find(told), std::string::npos) << history.out;
}

// Answers about what the register does not hold are refused, each with its
// own status and a line naming what was missing, and nothing is made of them.
TEST_P(RegisterCli, WhatTheRegisterDoesNotHoldIsRefusedAndNothingIsMadeOfIt) {
    auto a = startLogger("NW0001");
    ASSERT_TRUE(a->running());
    // The read makes version 1 and the set below version 2, which is why the diff case expects
    // versions 1 to 2.
    readTo(*a, "a.json");
    expectDone(cli(a.get(), {"set", "ch0.pulseValue=2.5"}));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* told;
    };
    // Status 1 covers loggers the register does not hold; status 2 covers a missing group, a day
    // February never has and a version past the last one.
    const Case cases[] = {
        {{"group", "north", "NW0001", "NW9O01"}, 1, "holds no logger NW9O01; nothing was changed"},
        {{"ungroup", "NW9O01"}, 1, "holds no logger NW9O01"},
        {{"delete", "NW9O01"}, 1, "holds no logger NW9O01"},
        {{"compliance", "--group", "nrth"}, 2, "holds no group nrth"},
        {{"compliance", "--not-read-since", "2026-02-31"}, 2, "that the calendar has: 2026-02-31"},
        {{"history", "NW0001", "--diff", "1", "9"}, 2, "NW0001 has no version 9 (its versions are 1 to 2)"},
    };
    for (const auto& c : cases) {
        // The trace shows the command and its first argument, enough to tell the cases apart.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto result = cli(nullptr, c.args);
        EXPECT_EQ(result.exitCode, c.status) << result.err;
        EXPECT_NE(result.err.find(c.told), std::string::npos) << result.err;
        // A refused question prints nothing on stdout, so nothing can be taken from a partial
        // answer.
        EXPECT_EQ(result.out, "");
    }
    // The register still holds only NW0001, and the group case added no logger and put nobody in
    // "north".
    const auto loggers = cli(nullptr, {"history", "--json"});
    ASSERT_EQ(nlohmann::json::parse(loggers.out).size(), 1u) << loggers.out;
    EXPECT_EQ(nlohmann::json::parse(loggers.out)[0]["group"], "") << "the group was not changed for anyone";
}

TEST_P(RegisterCli, ComplianceSaysWhatItCheckedAndDeletingALoggerIsAudited) {
    auto a = startLogger("NW0001");
    auto b = startLogger("NW0002");
    ASSERT_TRUE(a->running() && b->running());
    const std::string file = readTo(*a, "a.json");
    readTo(*b, "b.json");
    expectDone(cli(nullptr, {"intend", "NW0001", file}));
    // NW0003 was never read: the intend alone makes it known to the register, so three loggers are
    // counted.
    expectDone(cli(nullptr, {"intend", "NW0003", file}));
    // With a cutoff older than any read, only NW0003, never read, falls under it; the test expects
    // status 1 with the listing.
    const auto compliance = cli(nullptr, {"compliance", "--not-read-since", "2000-01-01"});
    EXPECT_EQ(compliance.exitCode, 1) << compliance.err;
    EXPECT_EQ(lines(compliance.out),
              (std::vector<std::string>{"NW0003: never read", "NW0002: no intended setup",
                                        "NW0003: not read since 2000-01-01 (last seen never)",
                                        "3 loggers: 1 match, 0 differ, 1 never read, 1 has no intended setup, "
                                        "1 not read since 2000-01-01"}));
    const auto json = nlohmann::json::parse(cli(nullptr, {"compliance", "--json"}).out);
    EXPECT_EQ(json["summary"]["loggers"], 3);
    EXPECT_EQ(json["noIntendedSetup"][0]["logger"], "NW0002");

    // NW0002 is grouped before it is deleted, so the audit must show both actions for it.
    expectDone(cli(nullptr, {"group", "north", "NW0002"}));
    expectDone(cli(nullptr, {"delete", "NW0002"}));
    EXPECT_EQ(cli(nullptr, {"history", "NW0002"}).exitCode, 1);
    const auto audit = cli(nullptr, {"history", "--audit"});
    expectDone(audit);
    std::vector<std::string> actions;
    for (const auto& line : lines(audit.out)) {
        // Each audit line has at least 4 fields: a who field that must not be empty, the action,
        // the logger, and a detail that may follow.
        const auto fields = tabFields(line);
        ASSERT_GE(fields.size(), 4u) << line;
        EXPECT_FALSE(fields[1].empty()) << "who: " << line;
        actions.push_back(fields[2] + " " + fields[3]);
    }
    // Reads and sends are absent: the audit holds only the register changes made by the user.
    EXPECT_EQ(actions, (std::vector<std::string>{"intend NW0001", "intend NW0003", "group NW0002", "delete NW0002"}));
    // The first intended setup can be had again by its number.
    const std::string detail = tabFields(lines(audit.out)[0]).at(4);
    const auto intended = cli(nullptr, {"history", "--intended", detail.substr(detail.rfind(' ') + 1)});
    expectDone(intended);
    // The intended setup brought back is A's read, before any set changed its pulse value.
    EXPECT_EQ(nlohmann::json::parse(intended.out)["records"][0]["settings"]["pulseValue"], "1.000");
}

TEST_P(RegisterCli, HistoryAsJsonAndCsvKeepsEachTextExactly) {
    auto a = startLogger("NW0001");
    ASSERT_TRUE(a->running());
    readTo(*a, "a.json");
    // The new text holds a comma and double quotes, which JSON escapes and CSV must quote.
    expectDone(cli(a.get(), {"set", "ch0.locationText=Mill Lane, \"North\""}));
    const auto json = nlohmann::json::parse(cli(nullptr, {"history", "NW0001", "--json"}).out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["kind"], "send");
    // The old value comes from the sample; the change line keeps both texts exactly as given.
    EXPECT_EQ(json[1]["changes"], nlohmann::json::array({"ch0.locationText: Mill Lane PRV -> Mill Lane, \"North\""})) << json.dump();

    const auto csv = cli(nullptr, {"history", "NW0001", "--csv"});
    expectDone(csv);
    // Rows end with "\r" because lines splits on '\n' alone: the CSV ends each row with "\r\n".
    const auto rows = lines(csv.out);
    // A header and one row per version: the read and the send.
    ASSERT_EQ(rows.size(), 3u) << csv.out;
    EXPECT_EQ(rows[0], "number,taken at,kind,identity,link,login,program version,commands,sightings,last sighted,changes\r");
    EXPECT_EQ(rows[2].rfind("2,", 0), 0u) << rows[2];
    // The changes field is wrapped in quotes with each inner quote doubled, so "North" appears as
    // ""North"".
    EXPECT_NE(rows[2].find(",\"ch0.locationText: Mill Lane PRV -> Mill Lane, \"\"North\"\"\"\r"), std::string::npos) << rows[2];
}

// A logger that holds its intended setup is not woken for a send of nothing.
TEST_P(RegisterCli, RemediatingALoggerThatCompliesSendsNothing) {
    auto a = startLogger("NW0001");
    ASSERT_TRUE(a->running());
    expectDone(cli(nullptr, {"intend", "NW0001", readTo(*a, "a.json")}));
    // Commands received from here on belong to remediate alone.
    const std::size_t before = a->commands().size();
    const auto result = cli(a.get(), {"remediate", "NW0001"});
    // Status 6 means the run did nothing, as the message below says.
    EXPECT_EQ(result.exitCode, 6) << "nothing was done: " << result.err;
    EXPECT_NE(result.err.find("NW0001 already holds its intended setup; nothing was sent"), std::string::npos)
        << result.err;
    for (std::size_t i = before; i < a->commands().size(); ++i)
        EXPECT_FALSE(settingCommand(a->commands()[i])) << a->commands()[i];
}

// The name generator turns each engine into the test-name suffix, so results show which engine
// failed.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterCli, ::testing::Values(RegisterEngine::Sqlite, RegisterEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// A register that cannot be used is told in one line; the read goes on.
TEST(RegisterFaultCli, ReadGoesOnWithOneLineNamingTheRegister) {
    char folder[] = "/tmp/registerfaultcliXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string corrupt = std::string(folder) + "/register.sqlite";
    // 8192 bytes of 'x' are a file that exists but is no SQLite database.
    std::ofstream(corrupt) << std::string(8192, 'x');
    // The host is an empty folder, so no server answers there; connect_timeout keeps the wait
    // short. --accept-inline-password is what lets a URI carrying a password be used at all.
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
        // A register that cannot be used must not stop the read: status 0 and a format 2 setup on
        // stdout.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(nlohmann::json::parse(result.out)["format"], 2);
        ASSERT_EQ(lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("loggerconfig-cli: register ", 0), 0u) << result.err;
        // The one stderr line names the register but must not echo the password from the URI.
        EXPECT_EQ(result.err.find("s3cret"), std::string::npos) << result.err;
    }
    // The folder is removed by hand, since this test has no fixture to do it.
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

// Where the register file is: one that does not exist is made only when
// asked for, and a relative path is refused with what it would mean.
class RegisterFileCli : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/registerfilecliXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }
    // No register is passed here on its own; each test gives its own --register options.
    static ProgramResult run(std::vector<std::string> args) {
        return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90), {ShortestLinkPauses});
    }
    std::string folder_;
};

TEST_F(RegisterFileCli, AMistypedRegisterIsRefusedAndMadeOnlyWithCreateRegister) {
    const std::string typo = folder_ + "/typo/register.sqlite";
    const auto refused = run({"--register", typo, "compliance"});
    // Status 5 for a missing register file, and the folder must not be made as a side effect.
    EXPECT_EQ(refused.exitCode, 5) << refused.err;
    EXPECT_NE(refused.err.find("no register file"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/typo"));

    // A relative path is refused with status 2; the message shows the path the working directory
    // would turn it into.
    const auto relative = run({"--register", "register.sqlite", "compliance"});
    EXPECT_EQ(relative.exitCode, 2) << relative.err;
    EXPECT_NE(relative.err.find("it would mean " + (std::filesystem::current_path() / "register.sqlite").string()),
              std::string::npos)
        << relative.err;

    // Only with --create-register is the missing folder and file made, and it starts out empty.
    const auto made = run({"--register", typo, "--create-register", "compliance"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "0 loggers: 0 match, 0 differ, 0 have no intended setup\n");
}

// A register of a newer program that may be read but not written: the read
// goes on and says so once; with --register-required nothing is sent.
TEST_F(RegisterFileCli, ARegisterThisProgramMayNotWriteIsToldOnceAndRequiredEndsTheRun) {
    const std::string file = folder_ + "/register.sqlite";
    {
        // The inner scope closes the register before the program opens it.
        auto fleet = FleetRegister::open({RegisterEngine::Sqlite, file, file});
        // The schema claims a later version that may be read from version 1 but written only from
        // 99, so this program may read it but not write to it.
        fleet->session() << "update register_schema set version = 99, readable_from = 1, writable_from = 99";
    }
    SimProcess::Options options;
    options.setupPath = sample("single_channel.ini");
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    const auto read = run({"-C" + sim.linkPath(), "--timeout", "60", "--register", file, "read"});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    // The warning is given once, as one line, and the read still finishes.
    ASSERT_EQ(lines(read.err).size(), 1u) << read.err;
    EXPECT_NE(read.err.find("may read it but not write to it"), std::string::npos) << read.err;
    EXPECT_EQ(run({"--register", file, "history"}).exitCode, 0);

    // Commands received from here on belong to the --register-required run alone.
    const std::size_t before = sim.commands().size();
    const auto required = run({"-C" + sim.linkPath(), "--timeout", "60", "--yes", "--register", file,
                               "--register-required", "set", "ch0.pulseValue=2.5"});
    // Status 5 ends the run when the register cannot be written, before any setting command
    // reaches the logger.
    EXPECT_EQ(required.exitCode, 5) << required.err;
    for (std::size_t i = before; i < sim.commands().size(); ++i)
        EXPECT_FALSE(settingCommand(sim.commands()[i])) << sim.commands()[i];
}

}  // namespace
