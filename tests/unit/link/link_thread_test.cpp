#include "link_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "session_data.h"
#include "test_host.h"

namespace {

// Real time: the SMS and archive threads pause between steps on the stop
// request, so a long pause does not hold the window's close.
TEST(RunSteps, AStopDuringThePauseBetweenStepsEndsTheLoopAtOnce) {
    SessionData session;
    TestHost host;
    LinkBlock block{session, host};
    SystemClock clock;
    std::atomic<int> state{37};
    std::atomic<int> acts{0};
    std::thread thread([&] {
        runSteps(block, clock, std::chrono::seconds(10), state, [&] {
            ++acts;
            return true;
        });
    });
    ASSERT_EQ(host.waitForStates(1), 37);
    const auto asked = std::chrono::steady_clock::now();
    block.requests.set(Request::Stop);
    thread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200));
    EXPECT_EQ(acts, 0);  // the step after the pause is not taken
    EXPECT_TRUE(block.requests.isSet(Request::ThreadEnded));
}

}  // namespace
