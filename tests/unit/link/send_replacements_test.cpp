#include "send_replacements.h"

#include <gtest/gtest.h>

using sendreplacements::CommandTimes;

namespace {

constexpr std::time_t LoggerNow = 1700000000;

struct Times {
    LoggerWideSettings wide;
    LoggerSetup record0;
    CommandTimes times;

    Times() { wide.startMode = 2; }  // start at the logger's time
    std::string out(const std::string& queued, std::time_t now = LoggerNow) {
        return times.outgoing(queued, now, wide, record0);
    }
};

}  // namespace

// A command is known by its operation at the head of its text: data that
// holds the same digits goes out as queued.
TEST(CommandTimes, OnlyTheClockAndTheStartAfterItAreRewritten) {
    Times t;
    const std::string withClockDigits = "C040Ea1C04000000000";
    EXPECT_EQ(t.out(withClockDigits), withClockDigits);
    EXPECT_EQ(t.out("C040C0102030405"), "C040C0102030405") << "no clock was sent before it";

    const std::string clock = t.out("C0400");
    EXPECT_EQ(clock, sendreplacements::clockCommand(LoggerNow));
    t.times.acknowledged();
    const std::string withStartDigits = "C041B0203F008C040C";
    EXPECT_EQ(t.out(withStartDigits), withStartDigits);
    t.times.acknowledged();

    // The start is rebuilt from the clock sent, also when it is sent again.
    const std::string start = sendreplacements::startCommand(LoggerNow, t.wide, t.record0);
    EXPECT_EQ(t.out("C040C0102030405", LoggerNow + 30), start);
    EXPECT_EQ(t.out("C040C0102030405", LoggerNow + 60), start);
    t.times.acknowledged();
    EXPECT_EQ(t.out("C040C0102030405"), "C040C0102030405") << "an acknowledged start ends the rebuild";
}
