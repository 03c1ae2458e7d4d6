#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>

// Wall-clock time and sleeps of the link code. The link protocols count their
// waits in whole seconds of the wall clock, so `now` has one-second steps;
// fixed pauses go through `sleepFor`.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::time_t now() = 0;
    virtual void sleepFor(std::chrono::milliseconds pause) = 0;
};

class SystemClock : public Clock {
public:
    std::time_t now() override;
    void sleepFor(std::chrono::milliseconds pause) override;
};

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
