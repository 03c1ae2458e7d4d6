/*
 * Checks that entering a location on a decoded record asks the host a yes/no question only for
 * "ZNLTT". It also checks that the shared data mutex is free both while the question is open and
 * when send is pressed. A Yes stores "Res" and presses send once, a No keeps the typed text with
 * no press, and other text asks nothing.
 */
#include "location_entry.h"

#include <gtest/gtest.h>

#include "decoders.h"
#include "image_builder.h"
#include "logger_wide_settings.h"

namespace {

// Answers the defaults question and checks what the lock allows meanwhile.
class CheckingHost : public LocationHost {
public:
    CheckingHost(std::mutex& dataMutex, bool answer) : dataMutex_(dataMutex), answer_(answer) {}
    bool askYesNo(const std::string&) override {
        ++questions;
        // try_lock succeeds only when nothing holds the mutex. It is released at once so
        // enterLocationText can take it again.
        lockFreeWhileAsking = dataMutex_.try_lock();
        if (lockFreeWhileAsking) dataMutex_.unlock();
        return answer_;
    }
    void pressSendCommand() override {
        ++presses;
        lockFreeWhenPressed = dataMutex_.try_lock();
        if (lockFreeWhenPressed) dataMutex_.unlock();
    }
    int questions = 0;
    int presses = 0;
    bool lockFreeWhileAsking = false;
    bool lockFreeWhenPressed = false;

private:
    std::mutex& dataMutex_;
    bool answer_;
};

// One shown record with its logger-wide settings, shared under a lock.
struct Shown {
    LoggerSetup record = test_image::singleChannel(500);
    LoggerWideSettings wide;
    std::mutex dataMutex;
    Shown() {
        EXPECT_EQ(decodeLogger(record, wide), SetupCheck::Valid);
        decodeChannel(record, wide);
    }
};

}  // namespace

TEST(LocationEntry, DefaultsQuestionIsAskedWithoutTheLockAndSendFollowsUnlocked) {
    struct Case {
        const char* text;
        bool answer;
        int questions;
        int presses;
        const char* location;
    } cases[] = {{"ZNLTT", true, 1, 1, "Res"}, {"ZNLTT", false, 1, 0, "ZNLTT"}, {"Pump 4", true, 0, 0, "Pump 4"}};
    for (const auto& c : cases) {
        Shown b;
        CheckingHost host(b.dataMutex, c.answer);
        enterLocationText(b.record, b.wide, &b.dataMutex, c.text, host);
        EXPECT_EQ(host.questions, c.questions) << c.text;
        EXPECT_EQ(host.presses, c.presses) << c.text;
        if (c.questions) {
            EXPECT_TRUE(host.lockFreeWhileAsking);
        }
        if (c.presses) {
            EXPECT_TRUE(host.lockFreeWhenPressed);
        }
        EXPECT_EQ(b.record.locationText(), c.location);
        // After each call the mutex must be free again, not left locked.
        EXPECT_TRUE(b.dataMutex.try_lock());
        b.dataMutex.unlock();
    }
}
