#pragma once

#include "run_program.h"
#include "sim_process.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xvfb on the first free display it finds; it tells its number through a pipe.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when Xvfb did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// One run of the real window program on a virtual display of its own, its
// standard error kept in a file of a temporary folder, against the simulated
// logger when the run is given one. Built and torn down in order: display,
// folder, simulator, program.
class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the program with `arguments` and the given "KEY=value" entries
    // in its environment; false with `error()` when it did not start.
    bool start(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {});
    // Starts the simulated logger a setup file describes (a sample logger's
    // name, or a path) and the program on its port.
    bool startWithLogger(const std::string& setupFile, const std::vector<std::string>& extraEnv = {});

    const std::string& error() const { return error_; }
    const std::string& display() const { return display_.display(); }
    // The run's temporary folder, for files the test writes.
    const std::string& folder() const { return folder_; }
    // What the program wrote to standard error so far.
    std::string errorOutput() const;
    // Runs xdotool on the display (argument vector, no shell) and gives its
    // output without the last line end, or nothing when it failed.
    std::optional<std::string> xdotool(std::vector<std::string> arguments) const;
    // The program's exit status when it ended within the time, else nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);

    std::unique_ptr<SimProcess> sim;

private:
    VirtualDisplay display_;
    std::string folder_;
    std::string errorPath_;
    std::string error_;
    std::unique_ptr<BackgroundProgram> program_;
};
