// The real window program under Xvfb against the simulated logger, with the
// traffic traced to standard error: a full read completes, the program keeps
// polling, and closing its window ends the process with code 0.
#include "close_request.h"
#include "run_program.h"
#include "sim_process.h"
#include "string_ids.h"
#include "string_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A child process started with an argument vector and an environment of its
// own; always ended by its destructor.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          const std::string& stderrPath = "", const std::string& stdoutPath = "") {
        const std::vector<std::string> env = environmentWith(extraEnv);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!stderrPath.empty())
            posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!stdoutPath.empty())
            posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit status when the child ended within the time, else nothing.
    std::optional<int> waitFor(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// Xvfb on the first free display it finds; it tells its number through a pipe.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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

// Runs xdotool on the display (argument vector, no shell) and gives its output.
std::optional<std::string> xdotool(const std::string& display, const std::string& folder,
                                   std::vector<std::string> arguments) {
    const std::string outPath = folder + "/xdotool.txt";
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    Child tool(arguments, {"DISPLAY=" + display}, "/dev/null", outPath);
    const auto status = tool.waitFor(10s);
    std::string out = readFile(outPath);
    std::remove(outPath.c_str());
    if (!status || *status != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

TEST(WindowProgram, FullReadUnderXvfbWithTraceAndCleanClose) {
    VirtualDisplay display;
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    SimProcess::Options options;
    options.setupPath = std::string(LOGGER_SAMPLES_DIR) + "/multi_3ch_all_blocks.ini";
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();

    char folder[] = "/tmp/window_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string tracePath = std::string(folder) + "/stderr.txt";
    Child program({LOGGERCONFIG_PATH, "-C" + sim.devicePath()},
                  {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb", "LOGGERCONFIG_TRACE=1"}, tracePath);
    ASSERT_TRUE(program.started());

    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!fullReadThenPoll(sim.commands()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fullReadThenPoll(sim.commands())) << "no full read; trace:\n" << readFile(tracePath);

    const std::string trace = readFile(tracePath);
    for (const char* sent : {"C041001", "C041002", "C041A0213A003", "C041A02040028"})
        EXPECT_NE(trace.find(sent), std::string::npos) << sent << " missing from the trace";

    const auto window =
        xdotool(display.display(), folder, {"search", "--name", "Logger Configuration V3.00M \\(IR Online\\)"});
    ASSERT_TRUE(window && !window->empty());
    const std::string id = window->substr(0, window->find('\n'));
    // Esc never closes the window; its close box does.
    ASSERT_TRUE(requestWindowClose(display.display(), std::stoul(id)));
    const auto exitCode = program.waitFor(11s);
    ASSERT_TRUE(exitCode.has_value()) << "still running ten seconds after the close";
    EXPECT_EQ(*exitCode, 0);
    std::remove(tracePath.c_str());
    rmdir(folder);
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
bool boxTextWritten(const std::string& stderrPath, const std::string& text) {
    return readFile(stderrPath).find(text + "\n") != std::string::npos;
}

// Waits for the visible message box of the program, checks its text, answers
// it with Return and gives the program's exit status.
std::optional<int> answerErrorBox(const std::string& display, const std::string& folder, Child& program,
                                  const std::string& stderrPath, const std::string& text) {
    std::optional<std::string> box;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while ((!box || box->empty()) && std::chrono::steady_clock::now() < end) {
        box = xdotool(display, folder, {"search", "--onlyvisible", "--name", "^Logger Configuration V3.00M$"});
        if (!box || box->empty()) std::this_thread::sleep_for(100ms);
    }
    if (!box || box->empty()) {
        ADD_FAILURE() << "no message box";
        return std::nullopt;
    }
    EXPECT_FALSE(program.waitFor(500ms).has_value()) << "ended before the message was read";
    const std::string id = box->substr(0, box->find('\n'));
    EXPECT_TRUE(xdotool(display, folder, {"windowfocus", id}));
    EXPECT_TRUE(boxTextWritten(stderrPath, text)) << "expected \"" << text << "\"; standard error:\n" << readFile(stderrPath);
    // The box goes away on the key press, so sending the release may fail.
    (void)xdotool(display, folder, {"key", "--window", id, "Return"});
    return program.waitFor(5s);
}

TEST_P(StartUpError, MessageThenExitCodeZero) {
    VirtualDisplay display;
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    char folder[] = "/tmp/window_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string stderrPath = std::string(folder) + "/stderr.txt";
    Child program({LOGGERCONFIG_PATH, GetParam().argument},
                  {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb"}, stderrPath);
    ASSERT_TRUE(program.started());
    const auto exitCode = answerErrorBox(display.display(), folder, program, stderrPath, GetParam().text);
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
    std::remove(stderrPath.c_str());
    rmdir(folder);
}

// A logger whose setup fails the check (four channels on firmware above 852)
// ends the program with ERROR 101 after the read, exit code 0.
TEST(WindowProgram, InvalidSetupEndsWithError101) {
    VirtualDisplay display;
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    char folder[] = "/tmp/window_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string setupPath = std::string(folder) + "/invalid.ini";
    std::ofstream(setupPath) << "[logger]\nfamily = multi\nchannels = 4\nfirmware = 900\n";
    SimProcess::Options options;
    options.setupPath = setupPath;
    SimProcess sim(options);
    ASSERT_TRUE(sim.running()) << sim.error();
    const std::string stderrPath = std::string(folder) + "/stderr.txt";
    Child program({LOGGERCONFIG_PATH, "-C" + sim.devicePath()},
                  {"DISPLAY=" + display.display(), "QT_QPA_PLATFORM=xcb"}, stderrPath);
    ASSERT_TRUE(program.started());
    const auto exitCode =
        answerErrorBox(display.display(), folder, program, stderrPath, strings::loadString(strings::InvalidSetupError));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
    std::remove(stderrPath.c_str());
    std::remove(setupPath.c_str());
    rmdir(folder);
}

// ERROR 102 names the argument it did not know after " Letter".
INSTANTIATE_TEST_SUITE_P(
    Errors, StartUpError,
    ::testing::Values(FatalError{"UnknownSwitch", "-X", strings::loadString(strings::UnknownArgumentError) + " Letter-X"},
                      FatalError{"MissingPort", "-C/dev/no-such-logger",
                                 strings::loadString(strings::PortNotAvailableError)}),
    [](const ::testing::TestParamInfo<FatalError>& info) { return info.param.name; });
