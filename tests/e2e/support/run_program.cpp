/*
 * Starts child processes with posix_spawn from an argument vector, never through a shell, with an
 * environment that environmentWith builds by replacing inherited entries whose key an override
 * names. runProgram sends the child's standard output and error into two pipes and gives it
 * /dev/null as input. It then reads both pipes until they close or the time limit passes, kills
 * the child on a timeout and reaps it for its exit code. BackgroundProgram leaves the child
 * running instead, optionally with its output in files. It keeps the pid and whether waitFor has
 * reaped the child, and signal, waitFor and the destructor check that state first.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

// The POSIX global that holds this process's environment; environmentWith copies the inherited
// entries from it.
extern char** environ;

namespace {

// Both ends are opened close-on-exec, so a spawned process gets only the copies that the spawn's
// dup2 actions place on descriptors 1 and 2.
struct Pipe {
    int read = -1;
    int write = -1;
    bool open() {
        int fds[2];
        // On failure both fields stay -1.
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
};

// The pointers point into the strings of `texts`, so that vector must outlive the list and stay
// unchanged while it is used. The trailing nullptr ends the list, as argv and envp require.
std::vector<char*> cStrings(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (auto& t : texts) list.push_back(t.data());
    list.push_back(nullptr);
    return list;
}

// Reads both pipes until they close or the deadline passes.
bool drain(int outFd, int errFd, ProgramResult& result, std::chrono::steady_clock::time_point deadline) {
    // Index 0 is standard output and index 1 standard error; `sinks` uses the same order, so each
    // read appends to the matching string.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // Counts the pipes that have not reached end of file; a finished pipe's fd is set to -1, which
    // poll skips.
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The remaining time is recomputed on every pass, so the whole drain keeps one deadline;
        // false tells runProgram that time ran out.
        if (left.count() <= 0) return false;
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0) return false;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is accepted as well, because a closed pipe may report only that; the read
            // that follows then returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                // A read of 0 (end of file) or of -1 retires that stream.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Reached only when both pipes closed before the deadline.
    return true;
}

}  // namespace

// Only keys are compared, meaning the text before the first '='. For example, with the override
// "LOGGERCONFIG_PAUSE_DIVISOR=100" an inherited "LOGGERCONFIG_PAUSE_DIVISOR=10" is dropped and the
// override is appended last, while the other entries keep their order.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    auto keyOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const bool overridden = std::any_of(overrides.begin(), overrides.end(),
                                            [&](const std::string& o) { return keyOf(o) == keyOf(entry); });
        if (!overridden) env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         std::chrono::seconds limit, const std::vector<std::string>& extraEnv) {
    ProgramResult result;
    Pipe out, err;
    // When a pipe cannot be made, no process is started and the result keeps exitCode -1 with
    // empty output.
    if (!out.open() || !err.open()) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    // With /dev/null as input, a child that reads standard input sees end of file at once instead
    // of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environmentWith(extraEnv);
    auto argvC = cStrings(argv);
    auto envC = cStrings(env);

    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno; that number feeds strerror
    // below.
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argvC.data(), envC.data());
    // The parent then closes its write ends, so the pipes reach end of file once the child's
    // copies close.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out.write);
    ::close(err.write);
    if (spawned == 0) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // After a timeout the child gets SIGKILL, and the waitpid below still reaps it.
        if (!drain(out.read, err.read, result, deadline)) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // exitCode stays -1 when a signal ended the child, including the SIGKILL after a timeout.
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    } else {
        result.err = std::string("cannot start ") + path + ": " + std::strerror(spawned);
    }
    ::close(out.read);
    ::close(err.read);
    return result;
}

// args[0] serves as both the path and argv[0]. An empty path leaves that stream inherited;
// otherwise the file is truncated or created with mode 0644. pid_ is -1 when argv is empty or the
// spawn fails, which started() reports.
BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                                     const std::string& stderrPath, const std::string& stdoutPath) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentWith(extraEnv);
    auto argvC = cStrings(args);
    auto envC = cStrings(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (args.empty() || posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argvC.data(), envC.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

// Only a child that waitFor has not yet reaped is killed and then reaped, so no process or zombie
// outlives the object.
BackgroundProgram::~BackgroundProgram() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// False once waitFor has reaped the child, or when kill fails.
bool BackgroundProgram::signal(int number) const { return pid_ > 0 && !ended_ && ::kill(pid_, number) == 0; }

// Checks with WNOHANG every 20 ms until the child is reaped or the limit passes; the do-while
// checks at least once, even with a zero limit. For example, a child ended by SIGTERM (signal 15)
// yields 143. After one call has reaped the child, later calls return nothing.
std::optional<int> BackgroundProgram::waitFor(std::chrono::milliseconds limit) {
    if (pid_ <= 0 || ended_) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}
