// The headless front end as people used to device tools type it and read it:
// --version and --help in every program, usage errors of one line, a port
// after a blank or from the environment, one exit status per kind of ending,
// a closing line after a send, names checked before any call, dry runs and
// the offline modes' notes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "run_program.h"
#include "sim_process.h"
#include "sms_test_support.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

namespace status {
// The exit statuses these tests expect: 0 when the run did its work, 1 when a value or file is
// refused, 2 for a usage error, and 75 when no logger answered within the time limit.
constexpr int Done = 0, Refused = 1, Usage = 2, NoAnswer = 75;
}

// LOGGER_SAMPLES_DIR is set at build time; the result is that directory, a slash, then the name,
// with no check that the file exists.
std::string sample(const std::string& name) { return std::string(LOGGER_SAMPLES_DIR) + "/" + name; }

// Every simulator here loads the three-channel setup with no reply delay, the fast line speed and
// short modem guard times. Callers add only switches such as "--modem" and faults such as
// "silent", and must check running() before using the link path.
std::unique_ptr<SimProcess> startSim(std::vector<std::string> extraArgs = {}, std::vector<std::string> faults = {}) {
    SimProcess::Options options;
    options.setupPath = sample("multi_3ch_all_blocks.ini");
    options.extraArgs = std::move(extraArgs);
    options.faults = std::move(faults);
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    options.guardTimeMs = SimProcess::ShortGuardTimeMs;
    return std::make_unique<SimProcess>(options);
}

// "--no-register" is put first in every run and ShortLinkPauses is added to the environment, so
// each call only needs its own arguments. runProgram is given 90 s, well past any --timeout used
// here.
ProgramResult cli(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), "--no-register");
    env.push_back(ShortLinkPauses);
    return runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(90), env);
}

// Counts newline characters only, so a one-line message that ends in a newline counts 1, and text
// with no final newline counts one less than its visible lines.
std::size_t lineCount(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// The GUI program is checked only when the build defines its path.
TEST(CliConventions, EveryProgramAnswersVersionAndHelpOnStandardOutput) {
    std::vector<std::pair<std::string, std::string>> programs = {{LOGGERCONFIG_CLI_PATH, "loggerconfig-cli"},
                                                                 {LOGGERSIM_PATH, "loggersim"}};
#ifdef LOGGERCONFIG_GUI_PATH
    programs.emplace_back(LOGGERCONFIG_GUI_PATH, "loggerconfig");
#endif
    for (const auto& [path, name] : programs) {
        const ProgramResult version = runProgram(path, {"--version"}, std::chrono::seconds(20));
        EXPECT_EQ(version.exitCode, 0) << name << version.err;
        // rfind(prefix, 0) == 0 tests that the output starts with the prefix, here the program
        // name followed by a blank.
        EXPECT_EQ(version.out.rfind(name + " ", 0), 0u) << version.out;
        EXPECT_EQ(lineCount(version.out), 1u) << version.out;
        const ProgramResult help = runProgram(path, {"--help"}, std::chrono::seconds(20));
        EXPECT_EQ(help.exitCode, 0) << name << help.err;
        EXPECT_EQ(help.out.rfind("usage: " + name, 0), 0u) << help.out;
        EXPECT_EQ(help.err, "") << name;
    }
    // Only the command-line program is asked for -h. Its help must list each exit status
    // right-aligned in a three-character column, so " 75" and "130" line up.
    const ProgramResult shortHelp = runProgram(LOGGERCONFIG_CLI_PATH, {"-h"}, std::chrono::seconds(20));
    EXPECT_EQ(shortHelp.exitCode, 0);
    for (const char* row : {"  2  usage", "  4  a send broke part-way", "  5  the register", "  6  a question",
                            " 75  the logger or the modem did not answer", "130  interrupted"})
        EXPECT_NE(shortHelp.out.find(row), std::string::npos) << row;
}

// The three cases are an unknown switch, an unknown command and a --timeout value that is not a
// number; all of them must end with status 2.
TEST(CliConventions, AUsageErrorIsOneLineAndWhereToReadMore) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--frobnicate", "read"}, {"fetch"}, {"--timeout=soon", "read"}}) {
        const ProgramResult r = cli(args);
        EXPECT_EQ(r.exitCode, status::Usage) << args[0] << r.err;
        // Two lines: the error itself, then the line that points to --help.
        EXPECT_EQ(lineCount(r.err), 2u) << r.err;
        EXPECT_NE(r.err.find("\nTry 'loggerconfig-cli --help' for more information.\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A mistyped name over a modem ends before the modem hears a word: no call
// is paid for a typing error.
TEST(CliConventions, AMistypedNameEndsBeforeAnyDial) {
    auto sim = startSim({"--modem"});
    ASSERT_TRUE(sim->running()) << sim->error();
    const auto started = SteadyClock::now();
    // "-P5550123" asks for a dial, so the misspelt name has to be caught before the modem is
    // opened for the test to pass.
    const ProgramResult typo = cli({"-C" + sim->linkPath(), "-P5550123", "set", "ch0.locatoinText=x"});
    EXPECT_EQ(typo.exitCode, status::Usage) << typo.err;
    EXPECT_NE(typo.err.find("did you mean ch0.locationText?"), std::string::npos) << typo.err;
    // 29 characters is over the 24 allowed. This is a refused value (status 1), not a usage error,
    // and it must also end before any dial.
    const ProgramResult tooLong = cli({"-C" + sim->linkPath(), "-P5550123", "set", "ch0.locationText=" + std::string(29, 'x')});
    EXPECT_EQ(tooLong.exitCode, status::Refused) << tooLong.err;
    EXPECT_NE(tooLong.err.find("at most 24"), std::string::npos) << tooLong.err;
    EXPECT_LT(SteadyClock::now() - started, std::chrono::seconds(3));
    // The simulator logged nothing, neither modem dialogue nor frame, across both runs.
    EXPECT_TRUE(sim->commands().empty()) << sim->commands().front();
}

TEST(CliConventions, APortAfterABlankOrFromTheEnvironmentIsRead) {
    auto sim = startSim();
    ASSERT_TRUE(sim->running()) << sim->error();
    // "-C" and the path are given as two separate arguments.
    const ProgramResult spaced = cli({"-C", sim->linkPath(), "--timeout=30", "read"});
    EXPECT_EQ(spaced.exitCode, status::Done) << spaced.err;
    EXPECT_NE(spaced.out.find("\"records\""), std::string::npos);
    // There is no -C here, so the port can only come from LOGGERCONFIG_PORT.
    const ProgramResult fromEnvironment = cli({"read"}, {"LOGGERCONFIG_PORT=" + sim->linkPath()});
    EXPECT_EQ(fromEnvironment.exitCode, status::Done) << fromEnvironment.err;
    EXPECT_NE(fromEnvironment.out.find("\"records\""), std::string::npos);
}

// Off a terminal a good send prints no progress, only the closing line;
// -q leaves that out too; a dry run sends nothing at all.
TEST(CliConventions, ASendEndsWithOneLineSayingWhatReadBack) {
    auto sim = startSim();
    ASSERT_TRUE(sim->running()) << sim->error();
    const std::string port = "-C" + sim->linkPath();
    const ProgramResult dry = cli({port, "--dry-run", "set", "ch0.pulseDelay=7", "hostNumber=01632960001"});
    EXPECT_EQ(dry.exitCode, status::Done) << dry.err;
    EXPECT_NE(dry.out.find("Commands that would be sent"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("C040E"), std::string::npos) << dry.out;
    const auto commands = sim->commands();
    // No logged command starts with C040E or C0418, the prefixes the dry run's listing is expected
    // to hold for these two settings.
    EXPECT_TRUE(std::none_of(commands.begin(), commands.end(),
                             [](const std::string& c) { return c.rfind("C040E", 0) == 0 || c.rfind("C0418", 0) == 0; }))
        << "a dry run sent a setting";

    const ProgramResult sent = cli({port, "set", "ch0.pulseDelay=7", "hostNumber=01632960001"});
    EXPECT_EQ(sent.exitCode, status::Done) << sent.err;
    // The whole of stderr must be this one line, and "2 values" counts the two settings given.
    EXPECT_EQ(sent.err, "loggerconfig-cli: Sent 2 values; read back: all match\n");
    const ProgramResult quiet = cli({port, "-q", "set", "ch0.pulseDelay=8"});
    EXPECT_EQ(quiet.exitCode, status::Done) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

TEST(CliConventions, ALoggerThatNeverAnswersIsTheTryLaterStatus) {
    auto sim = startSim({}, {"silent"});
    ASSERT_TRUE(sim->running()) << sim->error();
    // "--timeout" and "3" as two arguments; the message must repeat the 3 s limit.
    const ProgramResult r = cli({"-C" + sim->linkPath(), "--timeout", "3", "read"});
    EXPECT_EQ(r.exitCode, status::NoAnswer) << r.err;
    EXPECT_NE(r.err.find("no logger answered within 3 s"), std::string::npos) << r.err;
}

// SMS mode: a named directory file that cannot be read ends the run before
// anything is written; a dry run writes no pending setup; a read says when a
// pending setup waits for delivery.
TEST(CliConventions, SmsRunsSayWhatTheyDidAndDidNot) {
    const SmsFolders sms;
    const std::string dirs = sms.writeDirectoryFile();
    const std::string record = sms.root.makeDir("records") + "/logger.fms";
    // The record file must exist before the runs, because -F names it.
    writeFileBytes(record, singleChannelRecord(0x20, 0));

    // Appending ".missing" names a directory file that cannot exist, and the run must end with
    // status 1 and this exact message.
    const ProgramResult missing = cli({"-F" + record, "-V" + dirs + ".missing", "set", "alarmNumber=07700900100"});
    EXPECT_EQ(missing.exitCode, status::Refused) << missing.err;
    EXPECT_EQ(missing.err, "loggerconfig-cli: directory file " + dirs + ".missing: no such file\n");

    const ProgramResult dry = cli({"-F" + record, "-V" + dirs, "--dry-run", "set", "alarmNumber=07700900100"});
    EXPECT_EQ(dry.exitCode, status::Done) << dry.err;
    EXPECT_NE(dry.out.find("written to the pending setup (--dry-run: nothing was written)"), std::string::npos) << dry.out;
    // After the dry run the delay folder holds no entry.
    EXPECT_TRUE(directoryNames(sms.delay).empty());

    const ProgramResult created = cli({"-F" + record, "-V" + dirs, "set", "alarmNumber=07700900100"});
    ASSERT_EQ(created.exitCode, status::Done) << created.err;
    // The real send leaves exactly one entry, the pending setup that the following read should
    // report.
    ASSERT_EQ(directoryNames(sms.delay).size(), 1u);
    const ProgramResult read = cli({"-F" + record, "-V" + dirs, "read"});
    EXPECT_EQ(read.exitCode, status::Done) << read.err;
    EXPECT_NE(read.err.find("this logger has a pending setup, not yet delivered"), std::string::npos) << read.err;
    // The pending-setup note must be the only line on stderr.
    EXPECT_EQ(lineCount(read.err), 1u) << read.err;
}
