#pragma once

#include <functional>
#include <thread>

// Ctrl-C and SIGTERM while a run talks to a logger. The first asks the run to
// stop after the command in flight (the run then reports what the logger
// took); a second ends the process at once with the interrupted status.
// Created before any other thread starts, so that every thread inherits the
// blocked signals and only the watching thread takes them.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> onFirst);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void watch();

    std::function<void()> onFirst_;
    std::thread watcher_;
};
