#include "cli_options.h"

#include <gtest/gtest.h>

namespace {
CliParseResult parse(std::vector<std::string> args) { return parseCliArguments(args); }
}  // namespace

TEST(CliOptions, ProgramSwitchesOptionsAndAction) {
    const auto r = parse({"-C/dev/pts/3", "--yes", "--retries", "2", "read"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->programArgs, (std::vector<std::string>{"-C/dev/pts/3"}));
    EXPECT_TRUE(r.options->yes);
    EXPECT_EQ(r.options->retries, 2);
    EXPECT_EQ(r.options->action, CliAction::Read);
}

TEST(CliOptions, SetCollectsAssignmentsKeepingEqualsInValues) {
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
    for (const auto& c : cases) {
        const auto r = parse(c.args);
        EXPECT_FALSE(r.options);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
}
