/*
 * Checks how parseCliArguments turns a command line into either filled CliOptions or an error
 * text, and how withDefaultPort and usageErrorText shape the switches passed on and the message
 * printed. Switches the tool does not own are kept, each joined with its value into one word, in
 * programArgs. The tool's own options set fields, exactly one action word is required, and for set
 * the NAME=VALUE words become assignments. Failing cases are checked only by a fragment of the
 * error, so the wording around that fragment may change freely.
 */
#include "cli_options.h"

#include <gtest/gtest.h>

namespace {
// Wraps parseCliArguments so each case can pass a braced list of words directly.
CliParseResult parse(std::vector<std::string> args) { return parseCliArguments(args); }
}  // namespace

TEST(CliOptions, ProgramSwitchesOptionsAndAction) {
    // -C/dev/pts/3 is not one of the tool's options, so it is kept verbatim for the device
    // program, while --yes and --retries 2 are consumed by the tool and read selects the action.
    const auto r = parse({"-C/dev/pts/3", "--yes", "--retries", "2", "read"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->programArgs, (std::vector<std::string>{"-C/dev/pts/3"}));
    EXPECT_TRUE(r.options->yes);
    EXPECT_EQ(r.options->retries, 2);
    EXPECT_EQ(r.options->action, CliAction::Read);
}

TEST(CliOptions, SetCollectsAssignmentsKeepingEqualsInValues) {
    // Only the first '=' splits a word: 'ch0.locationText=A=B street' gives the name
    // ch0.locationText and the value 'A=B street', and '0123' keeps its leading zero because
    // values stay text.
    const auto r = parse({"-C1", "set", "ch0.locationText=A=B street", "hostNumber=0123"});
    ASSERT_TRUE(r.options) << r.error;
    ASSERT_EQ(r.options->assignments.size(), 2u);
    EXPECT_EQ(r.options->assignments[0].name, "ch0.locationText");
    EXPECT_EQ(r.options->assignments[0].value, "A=B street");
    EXPECT_EQ(r.options->assignments[1].value, "0123");
}

TEST(CliOptions, ViewChoice) {
    EXPECT_EQ(parse({"--view", "pending", "read"}).options->view, PendingViewChoice::Pending);
    EXPECT_EQ(parse({"--view", "current", "read"}).options->view, PendingViewChoice::Current);
    // Without --view the choice is Ask.
    EXPECT_EQ(parse({"read"}).options->view, PendingViewChoice::Ask);
}

TEST(CliOptions, MistakesAreClearErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    } cases[] = {
        {{}, "no action"},
        {{"-C1"}, "no action"},
        {{"fetch"}, "unknown action"},
        {{"set"}, "NAME=VALUE"},
        {{"set", "novalue"}, "NAME=VALUE"},
        {{"set", "=x"}, "NAME=VALUE"},
        {{"--retries", "x", "read"}, "--retries"},
        {{"--retries"}, "--retries"},
        {{"--timeout", "0", "read"}, "--timeout"},
        {{"--view", "maybe", "read"}, "--view"},
        {{"--frobnicate", "read"}, "unknown option"},
        {{"read", "extra"}, "unexpected"},
    };
    // Each case must yield no options and an error holding its fragment; a word with an empty name
    // ('=x') fails the same way as one with no '=' at all, and --timeout 0 is refused although
    // --retries=0 is accepted further down.
    for (const auto& c : cases) {
        const auto r = parse(c.args);
        EXPECT_FALSE(r.options);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
}

// What people type from other tools that talk to devices: a switch's value
// after a blank, --option=value, the short forms, and options among the
// settings of `set`.
TEST(CliOptions, CommonOptionFormsAreTaken) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> programArgs;
    } cases[] = {
        {{"-C", "/dev/ttyUSB0", "read"}, {"-C/dev/ttyUSB0"}},
        {{"-C/dev/ttyUSB0", "read"}, {"-C/dev/ttyUSB0"}},
        {{"-C", "2", "-P", "5550123", "read"}, {"-C2", "-P5550123"}},
        {{"-F", "/srv/data/00012.FMS", "-N", "read"}, {"-F/srv/data/00012.FMS", "-N"}},
        {{"-V", "/etc/dirs.txt", "read"}, {"-V/etc/dirs.txt"}},
        {{"-v", "read"}, {}},
    };
    // Both '-C value' and '-Cvalue' end up as one joined word, so in each case the device program
    // gets the attached form; -N has no value and passes alone, while -v is the tool's own switch
    // and never reaches programArgs.
    for (const auto& c : cases) {
        const auto r = parse(c.args);
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->programArgs, c.programArgs) << c.args[0];
        EXPECT_EQ(r.options->action, CliAction::Read);
    }
    // The --name=value form works for the tool's own valued options, and a retry count of 0 is
    // legal.
    const auto valued = parse({"--timeout=5", "--retries=0", "--view=pending", "read"});
    ASSERT_TRUE(valued.options) << valued.error;
    EXPECT_EQ(valued.options->timeoutSeconds, 5);
    EXPECT_EQ(valued.options->retries, 0);
    EXPECT_EQ(valued.options->view, PendingViewChoice::Pending);

    // -h and --version parse successfully with no action word, even after a device switch.
    EXPECT_TRUE(parse({"-h"}).options->help);
    EXPECT_TRUE(parse({"-C1", "--version"}).options->version);
    // Options may appear after set and among its assignments, and they are not counted as
    // assignments, so only ch0.pulseDelay=7 is collected.
    const auto set = parse({"set", "-q", "ch0.pulseDelay=7", "--dry-run"});
    ASSERT_TRUE(set.options) << set.error;
    EXPECT_TRUE(set.options->quiet);
    EXPECT_TRUE(set.options->dryRun);
    EXPECT_EQ(set.options->assignments.size(), 1u);
    EXPECT_TRUE(parse({"-v", "read"}).options->verbose);
}

TEST(CliOptions, OptionFormsThatCannotBeMeantAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    } cases[] = {
        {{"--yes=1", "read"}, "--yes takes no value"},
        {{"--timeout=", "read"}, "--timeout"},
        {{"-q", "-v", "read"}, "not both"},
        {{"--dry-run", "read"}, "--dry-run belongs to"},
        {{"ports", "extra"}, "unexpected"},
    };
    // Each of these is refused rather than ignored: --dry-run is taken only with set, -q and -v
    // contradict each other, and the ports action takes no further words.
    for (const auto& c : cases) {
        const auto r = parse(c.args);
        EXPECT_FALSE(r.options) << c.errorPart;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
    // usageErrorText prefixes the program name and adds a second line pointing to --help.
    EXPECT_EQ(usageErrorText("no action given"),
              "loggerconfig-cli: no action given\nTry 'loggerconfig-cli --help' for more information.");
}

// LOGGERCONFIG_PORT stands in for a -C that was not given, never for one
// that was.
TEST(CliOptions, DefaultPortComesFromTheEnvironmentOnlyWhenNoneIsNamed) {
    using Args = std::vector<std::string>;
    struct Case {
        Args given;
        const char* port;
        Args expected;
    } cases[] = {
        {{}, "/dev/ttyUSB0", {"-C/dev/ttyUSB0"}},
        {{"-P5550123"}, "/dev/ttyUSB1", {"-C/dev/ttyUSB1", "-P5550123"}},
        {{"-C2"}, "/dev/ttyUSB0", {"-C2"}},
        {{"-c/dev/ttyACM0"}, "/dev/ttyUSB0", {"-c/dev/ttyACM0"}},
        {{"-N"}, nullptr, {"-N"}},
        {{}, "", {}},
    };
    // Traced: {-P5550123} with port /dev/ttyUSB1 gives {-C/dev/ttyUSB1, -P5550123}, so the added
    // switch goes before the existing ones; a lowercase -c also counts as a port already named,
    // and a null or empty port leaves the list unchanged.
    for (const auto& c : cases) EXPECT_EQ(withDefaultPort(c.given, c.port), c.expected);
}
