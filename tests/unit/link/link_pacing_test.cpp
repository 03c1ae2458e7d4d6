/*
 * Tests the pacing that, on each tick of TickMs, turns window, popup, modem-thread and
 * user-activity flags into one action for the link: poll, stand-by or nothing. Quiet ticks add to
 * an idle time that is compared with a limit, which can be changed with setIdleLimit.
 * pollAfterLinkState tells whether a state message from the link should be answered with a poll.
 * User activity and an announced full read restart the idle time, and StandByOff turns stand-by
 * off altogether.
 */
#include "link_pacing.h"

#include <gtest/gtest.h>

namespace {

using Action = LinkPacing::TickAction;

// Only the main window is marked active; the other flags keep their defaults.
LinkPacing::TickInput activeWindow(bool userActive) {
    LinkPacing::TickInput input;
    input.mainWindowActive = true;
    input.userActive = userActive;
    return input;
}

// Quiet ticks give None until the one that reaches the limit, which gives StandBy once; after
// that, state messages are no longer answered with polls.
TEST(LinkPacing, StateMessagesAreAnsweredWithPollsUntilStandBy) {
    LinkPacing pacing(LinkPacing::InfraRedIdleLimitMs);
    EXPECT_TRUE(pacing.pollAfterLinkState());
    const int quietTicks = LinkPacing::InfraRedIdleLimitMs / LinkPacing::TickMs;
    for (int i = 1; i < quietTicks; ++i) ASSERT_EQ(pacing.tick(activeWindow(false)), Action::None) << i;
    EXPECT_TRUE(pacing.pollAfterLinkState());
    EXPECT_EQ(pacing.tick(activeWindow(false)), Action::StandBy);
    EXPECT_FALSE(pacing.pollAfterLinkState());
    EXPECT_EQ(pacing.tick(activeWindow(false)), Action::None) << "stand-by is entered once";
}

// Four quiet ticks of 500 ms (ten ticks make 5000 ms in the full-read test below) reach the 2000
// ms limit. One active tick then gives Poll, re-enables polling and zeroes the idle time.
TEST(LinkPacing, UserActivityReleasesTheNextStepAndRestartsTheIdleTime) {
    LinkPacing pacing(2000);
    for (int i = 0; i < 4; ++i) pacing.tick(activeWindow(false));
    ASSERT_FALSE(pacing.autoStep());
    EXPECT_EQ(pacing.tick(activeWindow(true)), Action::Poll);
    EXPECT_TRUE(pacing.pollAfterLinkState());
    EXPECT_EQ(pacing.idleMs(), 0);
}

struct FrontCase {
    const char* name;
    LinkPacing::TickInput input;
    Action action;
};

class ProgramInFront : public ::testing::TestWithParam<FrontCase> {};

TEST_P(ProgramInFront, StandByAtOnceWhenNoWindowOfTheProgramIsInFront) {
    // Each case is a single tick on a fresh pacing object with the modem limit.
    LinkPacing pacing(LinkPacing::ModemIdleLimitMs);
    EXPECT_EQ(pacing.tick(GetParam().input), GetParam().action);
}

// Sets every flag explicitly, in the order: main window, progress window, popup, modem thread,
// user.
LinkPacing::TickInput with(bool main, bool progress, bool popup, bool modem, bool user) {
    LinkPacing::TickInput input;
    input.mainWindowActive = main;
    input.progressWindowActive = progress;
    input.popupOpen = popup;
    input.modemThreadExists = modem;
    input.userActive = user;
    return input;
}

// Any one of the four in-front conditions with an active user gives Poll. Nothing in front gives
// StandBy even when the user is active, and being in front while quiet gives None.
INSTANTIATE_TEST_SUITE_P(
    Windows, ProgramInFront,
    ::testing::Values(FrontCase{"NothingInFront", with(false, false, false, false, true), Action::StandBy},
                      FrontCase{"MainWindow", with(true, false, false, false, true), Action::Poll},
                      FrontCase{"ProgressWindow", with(false, true, false, false, true), Action::Poll},
                      FrontCase{"PopupOpen", with(false, false, true, false, true), Action::Poll},
                      FrontCase{"ModemThreadRuns", with(false, false, false, true, true), Action::Poll},
                      FrontCase{"InFrontButQuiet", with(true, false, false, false, false), Action::None}),
    [](const ::testing::TestParamInfo<FrontCase>& info) { return std::string(info.param.name); });

TEST(LinkPacing, StandByOffKeepsSteppingOutOfFrontAndWhenQuiet) {
    LinkPacing pacing(LinkPacing::StandByOff);
    const int quietTicks = LinkPacing::InfraRedIdleLimitMs / LinkPacing::TickMs;
    // Each pass makes two ticks, so twice the infra-red idle length passes without StandBy,
    // whether in front or not.
    for (int i = 0; i < quietTicks; ++i) {
        ASSERT_EQ(pacing.tick(activeWindow(false)), Action::None) << i;
        ASSERT_EQ(pacing.tick(with(false, false, false, false, false)), Action::None) << i;
    }
    EXPECT_TRUE(pacing.pollAfterLinkState());
    // Unlike with a real limit, a user active outside the program's windows gets a Poll.
    EXPECT_EQ(pacing.tick(with(false, false, false, false, true)), Action::Poll);
    pacing.setIdleLimit(LinkPacing::InfraRedIdleLimitMs);
    EXPECT_EQ(pacing.tick(with(false, false, false, false, false)), Action::StandBy)
        << "a real limit brings stand-by back";
}

TEST(LinkPacing, AnnouncedFullReadRestartsTheIdleTime) {
    LinkPacing pacing(LinkPacing::InfraRedIdleLimitMs);
    for (int i = 0; i < 10; ++i) pacing.tick(activeWindow(false));
    // Ten quiet ticks make 5000 ms, so one tick is 500 ms.
    ASSERT_EQ(pacing.idleMs(), 5000);
    pacing.fullReadAnnounced();
    EXPECT_EQ(pacing.idleMs(), 0);
}

}  // namespace
