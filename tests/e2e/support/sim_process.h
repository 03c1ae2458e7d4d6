#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs loggersim as a child process for an end-to-end test: starts it with an
// argument vector (no shell), learns its device path, reads the log of the
// commands it received, sends it directives through its control pipe and
// waits until each is in force, and always ends it in the destructor.
class SimProcess {
public:
    // A line speed at which the simulator's pacing costs next to nothing, for
    // tests whose subject is not the pacing.
    static constexpr int FastLineBaud = 1000000;
    // The modem's escape guard time: a real modem's second, and the one that
    // matches a program run with ShortLinkPauses. That program keeps 150 ms of
    // silence on each side of "+++" and sends its characters 5 ms apart, so
    // the guard time lies well between the two.
    static constexpr int RealGuardTimeMs = 1000;
    static constexpr int ShortGuardTimeMs = 75;

    struct Options {
        std::string setupPath;              // empty: the built-in single-channel logger
        std::vector<std::string> faults;    // directives in force from the start
        int baud = 19200;
        int replyDelayMs = 10;
        int guardTimeMs = RealGuardTimeMs;
        std::vector<std::string> extraArgs; // passed on as they are
    };

    explicit SimProcess(Options options);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // False (and `error()` says why) when the simulator did not come up.
    bool running() const { return pid_ > 0 && !devicePath_.empty(); }
    const std::string& error() const { return error_; }

    // The pseudo-terminal to open as the serial port, and a fixed path in the
    // harness's own temporary folder that links to it (it follows a reopen).
    const std::string& devicePath() const { return devicePath_; }
    const std::string& linkPath() const { return linkPath_; }

    // Every command the simulator received so far, in order, as received.
    std::vector<std::string> commands() const;
    // Waits (polling the log, not sleeping blindly) until `command` has been
    // received `occurrence` times in all.
    bool waitForCommand(const std::string& command, std::chrono::milliseconds timeout,
                        int occurrence = 1) const;

    // Sends one directive ("no-ack 1", "silent", "normal", "close" ...) and
    // waits until the simulator has put it in force. False with the
    // simulator's own reason in `error()` when it refused it.
    bool control(const std::string& directive,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Everything the simulated logger stores now (its "dump" directive): equal
    // texts mean nothing stored has changed. Empty with `error()` on failure.
    std::string storedSetup();

    // Ends the simulator (SIGTERM, then SIGKILL after a grace period) and
    // returns its exit status as waitpid gives it; idempotent.
    int stop();

    static std::string programPath();

private:
    bool readLine(std::string& line, std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int stdinFd_ = -1;
    int exitStatus_ = -1;
    std::string folder_;
    std::string linkPath_;
    std::string logPath_;
    std::string controlPath_;
    std::string dumpPath_;
    std::string devicePath_;
    std::string pendingOutput_;
    std::string error_;
};

// The simulator's options for the logger a setup file describes: one of the
// sample loggers when the name has no leading '/', else the file itself.
SimProcess::Options simulatedLogger(const std::string& setupFile);
