/*
 * Implements the clocks' sleeps and the shared no-stop signal. The base `pause` checks the stop
 * signal only before and after a plain sleep. `SystemClock` divides every pause by a divisor read
 * from the environment, and its `pause` waits on the stop signal itself. `ManualClock` keeps
 * milliseconds under a mutex and reports them in whole seconds.
 */
#include "clock.h"

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Its `waitForStop` always sleeps out the whole limit and reports no stop, so pauses under
// `noStop()` run their full length.
class NeverStop : public StopSignal {
public:
    bool stopRequested() const override { return false; }
    bool waitForStop(std::chrono::milliseconds limit) const override {
        std::this_thread::sleep_for(limit);
        return false;
    }
};

}  // namespace

const StopSignal& noStop() {
    // One function-local static serves every caller, so the returned reference stays valid for the
    // whole run.
    static const NeverStop never;
    return never;
}

bool Clock::pause(std::chrono::milliseconds pause, const StopSignal& stop) {
    // A stop that is already requested skips the sleep entirely.
    if (stop.stopRequested()) return false;
    sleepFor(pause);
    return !stop.stopRequested();
}

int pauseDivisorFrom(const char* setting) {
    if (setting == nullptr) return 1;
    const std::string text(setting);
    // At most three digits keeps `stoi` far from overflow; "050" gives 50, while "", "-5", "1e2"
    // and "1000" all give 1, and "101" passes this check but fails the range test below.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return 1;
    const int divisor = std::stoi(text);
    return divisor >= 1 && divisor <= SystemClock::MaxPauseDivisor ? divisor : 1;
}

SystemClock::SystemClock() : SystemClock(pauseDivisorFrom(std::getenv(PauseDivisorVariable))) {}

SystemClock::SystemClock(int pauseDivisor) : pauseDivisor_(pauseDivisor) {}

std::time_t SystemClock::now() { return std::time(nullptr); }

void SystemClock::sleepFor(std::chrono::milliseconds pause) { std::this_thread::sleep_for(shortened(pause)); }

bool SystemClock::pause(std::chrono::milliseconds pause, const StopSignal& stop) {
    // `waitForStop` is true on a stop, so the result is true only when the whole shortened pause
    // ran; with divisor 4, 333 ms becomes 83 ms because duration division truncates.
    return !stop.waitForStop(shortened(pause));
}

// Truncates to whole seconds, so 1999 ms reads as second 1.
std::time_t ManualClock::now() { return static_cast<std::time_t>(nowMs() / 1000); }

void ManualClock::advance(std::chrono::milliseconds step) {
    std::lock_guard<std::mutex> lock(mutex_);
    ms_ += step.count();
}

std::int64_t ManualClock::nowMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ms_;
}
