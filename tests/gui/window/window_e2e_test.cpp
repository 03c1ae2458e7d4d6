// The real window program under Xvfb against the simulated logger, with the
// traffic traced to standard error: a full read completes, the program keeps
// polling, and closing its window ends the process with code 0.
#include "close_request.h"
#include "program_run.h"
#include "string_ids.h"
#include "string_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The full read of the sample logger ends with the profile block; the poll
// that follows it shows the window handled the read and released the next step.
bool fullReadThenPoll(const std::vector<std::string>& commands) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] != "C041A02040028") continue;
        int reads = 0;
        for (std::size_t j = i + 1; j < commands.size() && commands[j] == "I"; ++j) ++reads;
        if (reads >= 2) return true;
    }
    return false;
}

}  // namespace

TEST(WindowProgram, FullReadUnderXvfbWithTraceAndCleanClose) {
    ProgramRun run;
    ASSERT_TRUE(run.startWithLogger("multi_3ch_all_blocks.ini", {"LOGGERCONFIG_TRACE=1", ShortestLinkPauses})) << run.error();

    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!fullReadThenPoll(run.sim->commands()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fullReadThenPoll(run.sim->commands())) << "no full read; trace:\n" << run.errorOutput();

    const std::string trace = run.errorOutput();
    for (const char* sent : {"C041001", "C041002", "C041A0213A003", "C041A02040028"})
        EXPECT_NE(trace.find(sent), std::string::npos) << sent << " missing from the trace";

    const auto window = run.xdotool({"search", "--name", "Logger Configuration V3.00M \\(IR Online\\)"});
    ASSERT_TRUE(window && !window->empty());
    const std::string id = window->substr(0, window->find('\n'));
    // Esc never closes the window; its close box does.
    ASSERT_TRUE(requestWindowClose(run.display(), std::stoul(id)));
    const auto exitCode = run.waitForExit(11s);
    ASSERT_TRUE(exitCode.has_value()) << "still running ten seconds after the close";
    EXPECT_EQ(*exitCode, 0);
}

// A fatal error shows its message box with the text of the string table; once
// it is closed the process ends with code 0 and no link thread is left behind.
struct FatalError {
    std::string name;
    std::string argument;
    std::string text;
};

void PrintTo(const FatalError& error, std::ostream* out) { *out << error.argument; }

class StartUpError : public ::testing::TestWithParam<FatalError> {};

// The program writes the text of each message box it shows to standard error
// as well, so while the box is up its text stands there exactly.
bool boxTextWritten(const ProgramRun& run, const std::string& text) {
    return run.errorOutput().find(text + "\n") != std::string::npos;
}

// Waits for the visible message box of the program, checks its text, answers
// it with Return and gives the program's exit status.
std::optional<int> answerErrorBox(ProgramRun& run, const std::string& text) {
    std::optional<std::string> box;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while ((!box || box->empty()) && std::chrono::steady_clock::now() < end) {
        box = run.xdotool({"search", "--onlyvisible", "--name", "^Logger Configuration V3.00M$"});
        if (!box || box->empty()) std::this_thread::sleep_for(100ms);
    }
    if (!box || box->empty()) {
        ADD_FAILURE() << "no message box; standard error:\n" << run.errorOutput();
        return std::nullopt;
    }
    EXPECT_FALSE(run.waitForExit(500ms).has_value()) << "ended before the message was read";
    const std::string id = box->substr(0, box->find('\n'));
    EXPECT_TRUE(run.xdotool({"windowfocus", id}));
    EXPECT_TRUE(boxTextWritten(run, text)) << "expected \"" << text << "\"; standard error:\n" << run.errorOutput();
    // The box goes away on the key press, so sending the release may fail.
    (void)run.xdotool({"key", "--window", id, "Return"});
    return run.waitForExit(5s);
}

TEST_P(StartUpError, MessageThenExitCodeZero) {
    ProgramRun run;
    ASSERT_TRUE(run.start({GetParam().argument})) << run.error();
    const auto exitCode = answerErrorBox(run, GetParam().text);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
}

// A logger whose setup fails the check (four channels on firmware above 852)
// ends the program with ERROR 101 after the read, exit code 0.
TEST(WindowProgram, InvalidSetupEndsWithError101) {
    ProgramRun run;
    const std::string setupPath = run.folder() + "/invalid.ini";
    std::ofstream(setupPath) << "[logger]\nfamily = multi\nchannels = 4\nfirmware = 900\n";
    ASSERT_TRUE(run.startWithLogger(setupPath, {ShortestLinkPauses})) << run.error();
    const auto exitCode = answerErrorBox(run, strings::loadString(strings::InvalidSetupError));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
}

// ERROR 102 names the argument it did not know after " Letter".
INSTANTIATE_TEST_SUITE_P(
    Errors, StartUpError,
    ::testing::Values(FatalError{"UnknownSwitch", "-X", strings::loadString(strings::UnknownArgumentError) + " Letter-X"},
                      FatalError{"MissingPort", "-C/dev/no-such-logger",
                                 strings::loadString(strings::PortNotAvailableError)}),
    [](const ::testing::TestParamInfo<FatalError>& info) { return info.param.name; });
