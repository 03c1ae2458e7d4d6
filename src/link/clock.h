#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>

// What a link thread's pauses give way to: the window's stop request.
class StopSignal {
public:
    virtual ~StopSignal() = default;
    virtual bool stopRequested() const = 0;
    // Waits until the stop is requested or the time is up; true when requested.
    virtual bool waitForStop(std::chrono::milliseconds limit) const = 0;
};

// The stop signal of code that no window can stop (never requested).
const StopSignal& noStop();

// Wall-clock time and sleeps of the link code. The link protocols count their
// waits in whole seconds of the wall clock, so `now` has one-second steps;
// fixed pauses go through `sleepFor`, or through `pause` where a stop
// request must end them at once.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t now() = 0;
    virtual void sleepFor(std::chrono::milliseconds pause) = 0;
    // Sleeps like sleepFor unless the stop is requested first; false then.
    // This form sees a stop only before and after the sleep; a clock of real
    // time wakes up for it at once.
    virtual bool pause(std::chrono::milliseconds pause, const StopSignal& stop);
};

// The real clock. Its fixed pauses, both the pauses between a link's steps
// (`pause`) and a modem's guard times and text pacing (`sleepFor`), may be
// shortened by a whole divisor, for test runs against a simulated logger
// whose subject is not the pacing (a simulated modem then needs a guard time
// shortened to match): the LOGGERCONFIG_PAUSE_DIVISOR setting in the
// environment (1 to 100; anything else counts as 1). `now` keeps real time,
// so every time limit stays as long as it is.
class SystemClock : public Clock {
public:
    static constexpr const char* PauseDivisorVariable = "LOGGERCONFIG_PAUSE_DIVISOR";
    static constexpr int MaxPauseDivisor = 100;

    SystemClock();  // the divisor from the environment
    explicit SystemClock(int pauseDivisor);

    std::time_t now() override;
    void sleepFor(std::chrono::milliseconds pause) override;
    bool pause(std::chrono::milliseconds pause, const StopSignal& stop) override;

    int pauseDivisor() const { return pauseDivisor_; }

private:
    std::chrono::milliseconds shortened(std::chrono::milliseconds pause) const { return pause / pauseDivisor_; }

    int pauseDivisor_;
};

// The pause divisor a setting's text stands for: 1 unless it is a whole
// number from 1 to SystemClock::MaxPauseDivisor.
int pauseDivisorFrom(const char* setting);

// A clock that only moves when told to, so time-outs run instantly in tests.
// Sleeping advances it by the pause. Safe to use from several threads.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::time_t start = 1'000'000'000) : ms_(std::int64_t{start} * 1000) {}

    std::time_t now() override;
    void sleepFor(std::chrono::milliseconds pause) override { advance(pause); }

    void advance(std::chrono::milliseconds step);
    std::int64_t nowMs() const;

private:
    mutable std::mutex mutex_;
    std::int64_t ms_;
};
