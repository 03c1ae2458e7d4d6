/*
 * Tests the request flags shared between the window and link threads. set and reset change a flag,
 * and isSet reads it without consuming it. waitAny and waitAnyFor block until one of the listed
 * flags is set, clear only the flag they return, and prefer the one listed first. A flag holds at
 * most one pending request, and waitAnyFor gives an empty optional when its time runs out.
 */
#include "link_requests.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LinkRequests, AllFlagsStartClear) {
    LinkRequests requests;
    for (Request r : {Request::Stop, Request::ThreadEnded, Request::Send, Request::Poll, Request::Refresh})
        EXPECT_FALSE(requests.isSet(r));
}

TEST(LinkRequests, IsSetTestsWithoutClearingAndResetClears) {
    LinkRequests requests;
    requests.set(Request::Refresh);
    EXPECT_TRUE(requests.isSet(Request::Refresh));
    EXPECT_TRUE(requests.isSet(Request::Refresh));
    EXPECT_FALSE(requests.isSet(Request::Poll));
    requests.reset(Request::Refresh);
    EXPECT_FALSE(requests.isSet(Request::Refresh));
}

TEST(LinkRequests, WaitAnyTakesTheFlagItReturns) {
    LinkRequests requests;
    requests.set(Request::Poll);
    EXPECT_EQ(requests.waitAny({Request::Stop, Request::Poll}), Request::Poll);
    EXPECT_FALSE(requests.isSet(Request::Poll));
}

// Three sets before the wait release a single step, and a zero-length wait then finds nothing and
// returns at once.
TEST(LinkRequests, SeveralSetsBeforeAWaitReleaseOneStep) {
    LinkRequests requests;
    requests.set(Request::Poll);
    requests.set(Request::Poll);
    requests.set(Request::Poll);
    EXPECT_EQ(requests.waitAny({Request::Poll}), Request::Poll);
    EXPECT_FALSE(requests.waitAnyFor({Request::Poll}, std::chrono::milliseconds(0)).has_value());
}

TEST(LinkRequests, TheFirstListedFlagWinsAndTheOthersStaySet) {
    LinkRequests requests;
    requests.set(Request::Poll);
    requests.set(Request::Stop);
    // Stop is returned because it is listed first, and Poll stays set for a later wait.
    EXPECT_EQ(requests.waitAny({Request::Stop, Request::Poll}), Request::Stop);
    EXPECT_TRUE(requests.isSet(Request::Poll));
}

TEST(LinkRequests, FlagsOutsideTheListDoNotWake) {
    LinkRequests requests;
    requests.set(Request::Send);
    // Send is not in the list, so the 20 ms wait runs out, and Send stays set.
    EXPECT_FALSE(requests.waitAnyFor({Request::Stop, Request::Poll}, std::chrono::milliseconds(20)).has_value());
    EXPECT_TRUE(requests.isSet(Request::Send));
}

TEST(LinkRequests, ASetOnAnotherThreadWakesTheWaiter) {
    LinkRequests requests;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        requests.set(Request::Stop);
    });
    // The ten-second limit only bounds a failure; the set made after about 20 ms on the other
    // thread ends the wait.
    EXPECT_EQ(requests.waitAnyFor({Request::Stop, Request::Poll}, std::chrono::seconds(10)), Request::Stop);
    setter.join();
}

}  // namespace
