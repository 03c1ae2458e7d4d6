/*
 * Runs the loggersim simulator as a child in a private temporary folder that holds its link,
 * command log, control pipe and dump file. The test reads the child's standard output line by line
 * through one pipe and holds its standard input through another. The constructor takes the first
 * output line, which must begin with '/', as the device path. control writes one directive into
 * the control pipe and reads output lines until the simulator answers "ok" or "error" for it,
 * taking any "device " line on the way as the new device path. stop ends the child, and the
 * destructor stops it and removes the folder's files.
 */
#include "sim_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// StartTimeout bounds the wait for the device path; StopGrace is how long stop waits after SIGTERM
// before SIGKILL; LogPollInterval paces waitForCommand's rereads of the log.
constexpr auto StartTimeout = std::chrono::seconds(10);
constexpr auto StopGrace = std::chrono::seconds(3);
constexpr auto LogPollInterval = std::chrono::milliseconds(5);

// Clamps at 0, so poll never gets a negative wait; 0 makes poll return at once.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Unlinks only the named files and then tries rmdir, which leaves the folder in place if anything
// else is still in it; errors are ignored.
void removeFolder(const std::string& folder, const std::vector<std::string>& files) {
    for (const std::string& f : files) ::unlink(f.c_str());
    ::rmdir(folder.c_str());
}

} // namespace

// The LOGGERSIM environment variable, when set, takes precedence over the build-time path.
std::string SimProcess::programPath() {
    if (const char* path = std::getenv("LOGGERSIM")) return path;
    return LOGGERSIM_PATH;
}

SimProcess::SimProcess(Options options) {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array. On failure
    // folder_ stays empty and pid_ stays -1, so running() is false and the destructor removes
    // nothing.
    char folder[] = "/tmp/loggersim-test.XXXXXX";
    if (!::mkdtemp(folder)) {
        error_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    folder_ = folder;
    linkPath_ = folder_ + "/logger";
    logPath_ = folder_ + "/commands.log";
    controlPath_ = folder_ + "/control";
    dumpPath_ = folder_ + "/stored";

    // The fixed flags come first, then the setup file, one --fault pair per fault and the extra
    // arguments unchanged.
    std::vector<std::string> args = {programPath(), "--link", linkPath_, "--log", logPath_,
                                     "--control", controlPath_, "--exit-on-stdin-close",
                                     "--baud", std::to_string(options.baud),
                                     "--reply-delay-ms", std::to_string(options.replyDelayMs),
                                     "--guard-time-ms", std::to_string(options.guardTimeMs)};
    if (!options.setupPath.empty()) args.insert(args.end(), {"--setup", options.setupPath});
    for (const std::string& f : options.faults) args.insert(args.end(), {"--fault", f});
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    // These pointers point into `args`, which lives until the constructor returns and so covers
    // the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], in[2];
    // Close-on-exec, so the child holds only the dup2'd copies on its standard output and input.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    // The child gets this process's environment unchanged.
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    stdoutFd_ = out[0];
    stdinFd_ = in[1];  // closing it (or our death) tells the simulator to end
    if (rc != 0) {
        pid_ = -1;
        error_ = "cannot start " + args[0] + ": " + std::strerror(rc);
        return;
    }
    std::string first;
    // The first line must arrive within StartTimeout and begin with '/'; otherwise the reason is
    // stored and stop ends the child.
    if (!readLine(first, std::chrono::duration_cast<std::chrono::milliseconds>(StartTimeout)) ||
        first.empty() || first[0] != '/') {
        error_ = "loggersim printed no device path (see its standard error)";
        stop();
        return;
    }
    devicePath_ = first;
}

SimProcess::~SimProcess() {
    stop();
    if (stdoutFd_ >= 0) ::close(stdoutFd_);
    if (!folder_.empty()) removeFolder(folder_, {linkPath_, logPath_, controlPath_, dumpPath_});
}

// Closing standard input asks the simulator to end by itself, since it was started with
// --exit-on-stdin-close. SIGTERM follows, then a check every 10 ms, with SIGKILL once StopGrace
// has passed. pid_ becomes -1, so later calls return the saved raw status.
int SimProcess::stop() {
    if (pid_ <= 0) return exitStatus_;
    if (stdinFd_ >= 0) {
        ::close(stdinFd_);
        stdinFd_ = -1;
    }
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + StopGrace;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    exitStatus_ = status;
    return status;
}

// Bytes after the first newline stay in pendingOutput_ for the next call. For example, one read of
// "ok a\nok b\n" returns "ok a" and leaves "ok b" to be returned without another read. The result
// is false on timeout, end of file or a read error, and a partial line stays buffered. A poll
// interrupted by a signal is retried with the time that remains.
bool SimProcess::readLine(std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto nl = pendingOutput_.find('\n');
        if (nl != std::string::npos) {
            line = pendingOutput_.substr(0, nl);
            pendingOutput_.erase(0, nl + 1);
            return true;
        }
        pollfd fd{stdoutFd_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[512];
        const ssize_t n = ::read(stdoutFd_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pendingOutput_.append(buffer, static_cast<std::size_t>(n));
    }
}

// The whole log is reread on each call, so a missing file gives an empty list; lines are split at
// '\n' only.
std::vector<std::string> SimProcess::commands() const {
    std::vector<std::string> lines;
    std::ifstream in(logPath_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Counts exact matches over the whole log on each pass. The count is checked before the deadline,
// so a command already logged returns true even with a zero timeout.
bool SimProcess::waitForCommand(const std::string& command, std::chrono::milliseconds timeout,
                                int occurrence) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int seen = 0;
        for (const std::string& c : commands())
            if (c == command) ++seen;
        if (seen >= occurrence) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(LogPollInterval);
    }
}

// Returns "" when the dump directive fails; otherwise the dump file's whole text.
std::string SimProcess::storedSetup() {
    if (!control("dump " + dumpPath_)) return "";
    std::ifstream in(dumpPath_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With O_NONBLOCK, opening a FIFO for writing fails at once, instead of blocking, when nothing has
// it open for reading.
bool SimProcess::control(const std::string& directive, std::chrono::milliseconds timeout) {
    if (pid_ <= 0) {
        error_ = "loggersim is not running";
        return false;
    }
    const int fd = ::open(controlPath_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const std::string text = directive + "\n";
    // The directive and its newline must go out in one complete write; a short write counts as
    // failure.
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                        static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    if (!written) {
        error_ = "cannot write the control pipe " + controlPath_;
        return false;
    }
    const auto deadline = Clock::now() + timeout;
    std::string line;
    // Other lines are skipped. A "device " line can come before the answer, as after "reopen", so
    // it updates devicePath_. Success needs exactly "ok " followed by the directive, while an
    // error line is matched by prefix and its whole text becomes error_.
    while (readLine(line, std::chrono::milliseconds(remainingMs(deadline)))) {
        if (line.rfind("device ", 0) == 0) devicePath_ = line.substr(7);
        if (line == "ok " + directive) return true;
        if (line.rfind("error " + directive, 0) == 0) {
            error_ = line;
            return false;
        }
    }
    error_ = "no answer from loggersim to " + directive;
    return false;
}

// For example, "single_channel.ini" becomes LOGGER_SAMPLES_DIR followed by "/single_channel.ini",
// while a path that begins with '/' is kept as it is; the other options keep their defaults.
SimProcess::Options simulatedLogger(const std::string& setupFile) {
    SimProcess::Options options;
    options.setupPath = setupFile.front() == '/' ? setupFile : std::string(LOGGER_SAMPLES_DIR) + "/" + setupFile;
    return options;
}
