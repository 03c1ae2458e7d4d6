#include "clock.h"

#include <thread>

std::time_t SystemClock::now() { return std::time(nullptr); }

void SystemClock::sleepFor(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

std::time_t ManualClock::now() { return static_cast<std::time_t>(nowMs() / 1000); }

void ManualClock::advance(std::chrono::milliseconds step) {
    std::lock_guard<std::mutex> lock(mutex_);
    ms_ += step.count();
}

std::int64_t ManualClock::nowMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ms_;
}
