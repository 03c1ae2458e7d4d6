/*
 * Tests NoAnswerWatch: each link state goes to note() once per poll, and the value it returns
 * after the last poll tells whether the hint is due. The hint text names the port given to the
 * constructor, with a general wording when that name is empty.
 */
#include "no_answer_watch.h"

#include <gtest/gtest.h>

#include <vector>

#include "link_state.h"

// The hint comes after three polls in a row without a logger, and any answer
// from a logger starts the count again.
TEST(NoAnswerWatch, HintAfterPollsInARowWithoutALogger) {
    const struct {
        const char* what;
        std::vector<int> states;
        bool due;
    } cases[] = {
        {"two misses", {IrNoLogger, IrNoLogger}, false},
        {"three misses", {IrNoLogger, IrIdle, IrNoLogger, IrReadyToPoll, IrNoLogger}, true},
        {"an answer in between", {IrNoLogger, IrNoLogger, IrLoggerUnchanged, IrNoLogger, IrNoLogger}, false},
        {"a read after the hint", {IrNoLogger, IrNoLogger, IrNoLogger, IrFullReadDone}, false},
    };
    for (const auto& c : cases) {
        NoAnswerWatch watch("/dev/ttyUSB0");
        bool due = false;
        // A new watch for each case keeps miss counts from carrying over between cases, and only
        // the answer to the final poll is compared. The idle and ready-to-poll states between
        // misses do not break the run of three.
        for (int state : c.states) due = watch.note(state);
        EXPECT_EQ(due, c.due) << c.what;
    }
}

TEST(NoAnswerWatch, HintNamesThePortAndWhatToCheck) {
    EXPECT_EQ(NoAnswerWatch("/dev/ttyUSB0").hint(),
              "No answer on /dev/ttyUSB0: is the infra-red head connected to this port and facing the logger?");
    EXPECT_NE(NoAnswerWatch("").hint().find("No answer on the serial port:"), std::string::npos);
}
