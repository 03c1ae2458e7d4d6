#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs a program of this project with an argument vector (no shell), waits for
// it and returns what it printed. A program that outlives the time limit is
// killed and reported with timedOut.
struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
};

// This process's environment with the given "KEY=value" entries in place of
// any of the same key (a child takes the first of two, so appending is not
// enough to override, for example, QT_QPA_PLATFORM).
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides);

// The environment entry that makes the link's fixed pauses ten times shorter
// (the program's own setting), for runs whose subject is not the pacing; the
// time limits keep real time. A modem's guard times are among those pauses:
// its simulated modem needs SimProcess::ShortGuardTimeMs.
inline const std::string ShortLinkPauses = "LOGGERCONFIG_PAUSE_DIVISOR=10";

// The program's shortest pauses (its largest divisor), for runs over the
// infra-red head or on SMS files whose subject is not the pacing; a modem's
// guard times would be shorter than the simulated modem's.
inline const std::string ShortestLinkPauses = "LOGGERCONFIG_PAUSE_DIVISOR=100";

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         std::chrono::seconds limit, const std::vector<std::string>& extraEnv = {});

// A program running beside the test, started with an argument vector (no
// shell) whose first entry is the program's path, with the given "KEY=value"
// entries in its environment and its standard error and output written to
// files (inherited when a path is empty). Killed by the destructor unless it
// has ended.
class BackgroundProgram {
public:
    BackgroundProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                      const std::string& stderrPath = "", const std::string& stdoutPath = "");
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // Sends a signal (SIGINT as Ctrl-C does, SIGTERM) while the program runs.
    bool signal(int number) const;
    // The exit status (128 + the signal when a signal ended it) when the
    // program ended within the time, else nothing.
    std::optional<int> waitFor(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};
