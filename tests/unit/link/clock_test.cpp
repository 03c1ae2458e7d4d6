/*
 * Tests pauseDivisorFrom, which reads a divisor from setting text, and SystemClock, which divides
 * both its step pauses and its sleeps by that divisor. Timings are measured with steady_clock, and
 * the bounds are loose enough for scheduling delays.
 */
#include "clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

struct DivisorCase {
    const char* setting;
    int divisor;
};

class PauseDivisorSetting : public ::testing::TestWithParam<DivisorCase> {};

// Only whole numbers 1..100 pass unchanged. Null, empty, 0, negative, 101, a unit suffix, a
// leading blank and a value that overflows int all give 1.
TEST_P(PauseDivisorSetting, OnlyAWholeNumberInRangeShortensThePauses) {
    EXPECT_EQ(pauseDivisorFrom(GetParam().setting), GetParam().divisor);
}

INSTANTIATE_TEST_SUITE_P(Texts, PauseDivisorSetting,
                         ::testing::Values(DivisorCase{nullptr, 1}, DivisorCase{"", 1}, DivisorCase{"10", 10},
                                           DivisorCase{"1", 1}, DivisorCase{"100", 100}, DivisorCase{"101", 1},
                                           DivisorCase{"0", 1}, DivisorCase{"-5", 1}, DivisorCase{"10ms", 1},
                                           DivisorCase{" 10", 1}, DivisorCase{"99999999999", 1}));

std::chrono::milliseconds timed(const std::function<void()>& act) {
    const auto started = std::chrono::steady_clock::now();
    act();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
}

// Divisor 10 cuts a 2000 ms pause to about 200 ms and a 1000 ms sleep to about 100 ms. The upper
// bounds stay well under the full lengths.
TEST(SystemClock, ADivisorShortensTheStepPausesAndAModemsGuardTimes) {
    using std::chrono::milliseconds;
    SystemClock clock(10);
    const auto step = timed([&clock] { EXPECT_TRUE(clock.pause(milliseconds(2000), noStop())); });
    EXPECT_GE(step.count(), 200);
    EXPECT_LT(step.count(), 1500) << "a tenth of two seconds";
    const auto guard = timed([&clock] { clock.sleepFor(milliseconds(1000)); });
    EXPECT_GE(guard.count(), 100);
    EXPECT_LT(guard.count(), 700) << "a tenth of a second";
}

// Divisor 1 keeps the full 150 ms, so only lower bounds are checked.
TEST(SystemClock, WithoutADivisorEveryPauseKeepsItsLength) {
    using std::chrono::milliseconds;
    SystemClock clock(1);
    EXPECT_GE(timed([&clock] { EXPECT_TRUE(clock.pause(milliseconds(150), noStop())); }).count(), 150);
    EXPECT_GE(timed([&clock] { clock.sleepFor(milliseconds(150)); }).count(), 150);
}

}  // namespace
