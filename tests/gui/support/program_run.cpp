/*
 * Starts the real window program on its own Xvfb display and collects its output. VirtualDisplay
 * spawns Xvfb with -displayfd pointing at the write end of a pipe and reads the display number
 * back up to the line end. ProgramRun makes a mkdtemp folder and starts LOGGERCONFIG_PATH through
 * BackgroundProgram with DISPLAY and the xcb platform set and standard error going to a file in
 * that folder. startWithLogger starts the simulator first and passes its device path with -C.
 */
#include "program_run.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    // If the pipe fails, pid_ stays -1 and display_ stays empty, so start reports that Xvfb did
    // not start.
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
    // The parent closes its write end, so read sees end of file if Xvfb exits without writing a
    // number instead of blocking forever.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

ProgramRun::ProgramRun() {
    // mkdtemp fills in the XXXXXX in place. On failure folder_ stays empty and start refuses
    // before errorPath_ is ever used.
    char folder[] = "/tmp/window_e2e_XXXXXX";
    if (mkdtemp(folder) != nullptr) folder_ = folder;
    errorPath_ = folder_ + "/stderr.txt";
}

ProgramRun::~ProgramRun() {
    // The program goes first, then the simulator, so both are gone before the folder is removed.
    // By member order alone the simulator would be destroyed last, after the display.
    program_.reset();
    sim.reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing in a destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

bool ProgramRun::start(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv) {
    if (display().empty()) {
        error_ = "Xvfb did not start";
        return false;
    }
    if (folder_.empty()) {
        error_ = "no temporary folder";
        return false;
    }
    std::vector<std::string> argv{LOGGERCONFIG_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env{"DISPLAY=" + display(), "QT_QPA_PLATFORM=xcb"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    program_ = std::make_unique<BackgroundProgram>(argv, env, errorPath_);
    if (!program_->started()) error_ = std::string("cannot start ") + LOGGERCONFIG_PATH;
    return program_->started();
}

bool ProgramRun::startWithLogger(const std::string& setupFile, const std::vector<std::string>& extraEnv) {
    sim = std::make_unique<SimProcess>(simulatedLogger(setupFile));
    if (!sim->running()) {
        error_ = sim->error();
        return false;
    }
    // The flag and the device path form one argument.
    return start({"-C" + sim->devicePath()}, extraEnv);
}

std::string ProgramRun::errorOutput() const { return readFile(errorPath_); }

std::optional<std::string> ProgramRun::xdotool(std::vector<std::string> arguments) const {
    const std::string outPath = folder_ + "/xdotool.txt";
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    BackgroundProgram tool(arguments, {"DISPLAY=" + display()}, "/dev/null", outPath);
    // status is empty when xdotool has not ended within 10 s, and that counts as a failure like a
    // non-zero exit.
    const auto status = tool.waitFor(10s);
    std::string out = readFile(outPath);
    std::remove(outPath.c_str());
    if (!status || *status != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::optional<int> ProgramRun::waitForExit(std::chrono::milliseconds limit) {
    return program_ ? program_->waitFor(limit) : std::nullopt;
}
